#include "qlnImageIoPng.h"

#include "zvlFile.h"
#include "zvlFileWriter.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qln {

namespace {

// deflate expands one input byte to at most 1032 output bytes (a run of 258
// coded in two bits, with block overhead): no PNG whose image data chunks
// hold n bytes holds more than about 1032 * n bytes of rows, whatever other
// chunks (text, metadata, chunks of no known kind) pad the file with. The
// margin covers a tiny picture.
const unsigned long long PNG_IO_MAX_INFLATE_RATIO = 1032;
const unsigned long long PNG_IO_INFLATE_MARGIN = 1 << 16;

struct PngIoFile
{
    explicit PngIoFile(FILE* f) : file(f) {}
    ~PngIoFile()
    {
        if (file) std::fclose(file);
    }
    bool close()
    {
        FILE* f = file;
        file = nullptr;
        return std::fclose(f) == 0;
    }
    FILE* file;
};

// The bytes of the file's image data chunks ("IDAT") that the file holds,
// from the chunk lengths alone (each chunk's data is skipped), up to the end
// chunk or the end of the file; the file is left at its start. A length
// word says what a chunk should hold, not what is there: a chunk cut short
// counts only the bytes before the end of the file. -1 when it cannot be
// read or does not begin with a PNG's signature.
long long pngIoImageDataBytes(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long long fileLength = std::ftell(file);
    if (fileLength < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
    unsigned char head[8];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fread(head, 1, 8, file) != 8 || std::memcmp(head, signature, 8) != 0) return -1;
    long long bytes = 0;
    long long position = 8;
    while (std::fread(head, 1, 8, file) == 8)
    {
        position += 8;
        const unsigned long length = (static_cast<unsigned long>(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) |
                                     static_cast<unsigned long>(head[3]);
        if (std::memcmp(head + 4, "IEND", 4) == 0) break;
        if (std::memcmp(head + 4, "IDAT", 4) == 0)
            bytes += std::min(static_cast<long long>(length), fileLength - position);
        // The data and the checksum; past the end the next read fails.
        position += static_cast<long long>(length) + 4;
        if (length > 0x7FFFFFFFul || std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) break;
    }
    return std::fseek(file, 0, SEEK_SET) == 0 ? bytes : -1;
}

// libpng's error callback: the message kept (for the writer's reason),
// then back to the setjmp of the call; its warning callback drops them.
void pngIoError(png_structp png, png_const_charp message)
{
    if (std::string* kept = static_cast<std::string*>(png_get_error_ptr(png)))
        if (kept->empty()) *kept = message ? message : "";
    png_longjmp(png, 1);
}

void pngIoWarning(png_structp, png_const_charp) {}

// The encoder's bytes go to the file writer; a refused write stops the
// encoding (its reason is the writer's).
void pngIoWrite(png_structp png, png_bytep data, png_size_t length)
{
    zvl::FileWriter* writer = static_cast<zvl::FileWriter*>(png_get_io_ptr(png));
    if (!writer->write(data, length)) png_error(png, "Write Error");
}

void pngIoFlush(png_structp) {}

// The rows decoded into the image; false (nothing allocated beyond the cap
// and what the image data can hold) when the header or the data are
// refused.
bool pngIoDecode(FILE* file, unsigned long long dataBytes, unsigned long long maxPixels, Image* image)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngIoError, pngIoWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before setjmp so that a longjmp leaves nothing to destroy but
    // what the catch block frees.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>;
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const unsigned long long pixels = 1ull * width * height;
    const unsigned long long pixelBytes = 4ull * pixels;
    if (width == 0 || height == 0 || pixels > maxPixels || pixels > ImageIoPng::MAX_PIXELS ||
        pixelBytes > PNG_IO_MAX_INFLATE_RATIO * dataBytes + PNG_IO_INFLATE_MARGIN)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    // Every colour type and depth to 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != 4ull * width)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    image->allocate(width, height);
    rows->resize(height);
    // The file's top row is the picture's last row: row 0 is the bottom.
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = image->rawPointer() + 4ull * width * (height - 1 - y);
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    image->incrementVersion();
    return true;
}

// The rows encoded through libpng into the writer; false when libpng
// stopped (its message in *pngError). Only plain values live across
// libpng's longjmp here.
bool pngIoEncode(zvl::FileWriter* writer, std::string* pngError, const uint8_t* rgba, unsigned int width,
                 unsigned int height, bool bottomUp)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, pngError, pngIoError, pngIoWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, writer, pngIoWrite, pngIoFlush);
    const size_t byteCount = 4ull * width * height;
    // An opaque picture (the usual one) is stored without its alpha bytes.
    bool opaque = true;
    for (size_t i = 3; i < byteCount && opaque; i += 4) opaque = rgba[i] == 255;
    png_set_IHDR(png, info, width, height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (unsigned int row = 0; row < height; ++row)
    {
        const unsigned int source = bottomUp ? height - 1 - row : row;
        png_write_row(png, const_cast<png_bytep>(rgba + 4ull * width * source));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Why a picture was not written: the file's reason first (libpng only says
// that a write failed), else libpng's own.
Str pngIoReason(const zvl::FileWriter* writer, const std::string& pngError)
{
    if (writer && writer->failed()) return Str(writer->errorText().c_str());
    if (!writer) return Str("No file to write to");
    return Str(pngError.empty() ? "The picture cannot be encoded" : pngError.c_str());
}

} // namespace

PtrRef<Image> ImageIoPng::loadImage(const Str& fileName, unsigned long long maxPixels)
{
    // A fifo or a device is no picture: refused at once, not read.
    PngIoFile file(zvl::File::openForReading(std::string(fileName.c_str())));
    if (!file.file) return PtrRef<Image>();
    const long long dataBytes = pngIoImageDataBytes(file.file);
    if (dataBytes < 0) return PtrRef<Image>();
    PtrRef<Image> image = new Image;
    if (!pngIoDecode(file.file, static_cast<unsigned long long>(dataBytes), maxPixels, image.p()))
        return PtrRef<Image>();
    return image;
}

bool ImageIoPng::saveImage(const Image& image, const Str& fileName, Str* errorText)
{
    if (image.isEmpty())
    {
        if (errorText) *errorText = Str("The picture is empty");
        return false;
    }
    return saveRgba(fileName, image.rawPointer(), image.width(), image.height(), true, errorText);
}

bool ImageIoPng::saveImageTo(const Image& image, zvl::FileWriter* writer, Str* errorText)
{
    if (image.isEmpty())
    {
        if (errorText) *errorText = Str("The picture is empty");
        return false;
    }
    std::string pngError;
    if (writer && pngIoEncode(writer, &pngError, image.rawPointer(), image.width(), image.height(), true)) return true;
    if (errorText) *errorText = pngIoReason(writer, pngError);
    return false;
}

bool ImageIoPng::saveRgba(const Str& fileName, const uint8_t* rgba, unsigned int width, unsigned int height,
                          bool bottomUp, Str* errorText)
{
    if (!rgba || width == 0 || height == 0)
    {
        if (errorText) *errorText = Str("The picture is empty");
        return false;
    }
    zvl::FileWriter writer;
    std::string pngError;
    if (writer.open(fileName.toStdString()) && pngIoEncode(&writer, &pngError, rgba, width, height, bottomUp) &&
        writer.commit())
        return true;
    writer.discard();
    if (errorText) *errorText = pngIoReason(&writer, pngError);
    return false;
}

} // namespace qln
