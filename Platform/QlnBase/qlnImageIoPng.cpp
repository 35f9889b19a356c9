// libpng with its error jump: every failure of the library, and the final
// close of the file, answers false, so a full disk is never taken for a
// written picture.

#include "qlnImageIoPng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace qln {

namespace {

// Kept out of the function that calls setjmp, so no local of it is
// changed between setjmp and a jump.
bool pngWriteRows(std::FILE* file, const Image& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* pixels = image.rawPointer();
    for (unsigned int row = 0; row < image.height(); ++row)
        png_write_row(png, pixels + static_cast<size_t>(row) * image.width() * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool ImageIoPng::saveImage(const Str& fileName, const Image& image)
{
    if (image.width() == 0 || image.height() == 0 || !image.rawPointer() ||
        image.pixelCount() < static_cast<size_t>(image.width()) * image.height())
        return false;
    std::FILE* file = std::fopen(fileName.toUtf8(), "wb");
    if (!file) return false;
    const bool written = pngWriteRows(file, image);
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

} // namespace qln
