#pragma once

// The core library's PNG codec over libpng: pictures such as situation
// snapshots and rendered frames go to and come from PNG files here, so the
// whole process writes PNG one way. Writing uses fast settings (one cheap
// row filter, zlib's fastest level): rendered pictures have large areas of
// one colour and still pack well. Reading is defensive, since a PNG file can
// come from anywhere: the pixel buffer is sized only after the header's
// dimensions were held against the caller's cap (a picture of its purpose
// needs no more) and against what the file's bytes can inflate to.
// libpng's errors and warnings come to the codec, never to standard error:
// a failure is the codec's result (and its reason), a warning is dropped.

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <cstdint>

namespace zvl {
class FileWriter;
}

namespace qln {

class ImageIoPng
{
public:
    // Most pixels loadImage takes unless the caller caps lower: 8192 x 8192
    // (256 MiB as RGBA).
    static const unsigned long long MAX_PIXELS = 8192ull * 8192ull;

    // The kit's pictures keep their bottom row first (row 0 is the bottom,
    // as in the engine's images, its JPEG coding and OpenGL read-back), and
    // PNG stores the top row first: loadImage and saveImage turn the rows
    // over, so a picture shows upright in any viewer and reads back as it
    // was written.
    //
    // The picture of a PNG file as RGBA (grey, palette and 16-bit files are
    // widened or narrowed to 8-bit RGBA); null when the file cannot be
    // opened or decoded, or when its header declares more than maxPixels
    // pixels (refused before anything is allocated for them).
    static PtrRef<Image> loadImage(const Str& fileName, unsigned long long maxPixels = MAX_PIXELS);
    // Writes the image, row 0 as the file's bottom row; an opaque image is
    // stored as RGB. False for an empty image or when the file cannot be
    // written, with the reason in *errorText when given ("No space left on
    // device", "'/x/full' is not a regular file"). The picture is written
    // beside the file and takes its place only when complete
    // (zvlFileWriter.h); nothing is printed.
    [[nodiscard]] static bool saveImage(const Image& image, const Str& fileName, Str* errorText = nullptr);
    // The image encoded into a file writer that is open (a member of a
    // zvl::FileWriteGroup, say), rows as saveImage turns them; the caller
    // commits it. False with the reason as above.
    [[nodiscard]] static bool saveImageTo(const Image& image, zvl::FileWriter* writer, Str* errorText = nullptr);
    // The same for width * height RGBA pixels, with rows from the top or,
    // with bottomUp, from the bottom (as OpenGL reads them back).
    [[nodiscard]] static bool saveRgba(const Str& fileName, const uint8_t* rgba, unsigned int width, unsigned int height,
                                       bool bottomUp, Str* errorText = nullptr);
};

} // namespace qln
