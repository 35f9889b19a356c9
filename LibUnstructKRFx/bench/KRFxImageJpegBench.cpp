// Speed of JPEG decoding of a 4096 x 4096 snapshot: KRFxImageJpeg against
// libjpeg decoding the same bytes alone into a preallocated buffer, one
// scanline per call, in the same run; and encoding for reference.

#include "DataModel/KROImage.h"
#include "KRFx/KROKRFxImageJpeg.h"

#include "zvlArray.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdint>
#include <vector>

namespace {

// Times three things on one synthetic picture: libjpeg decoding alone, KRFxImageJpeg decoding into
// a KRRGBImage, and KRFxImageJpeg encoding. The picture is encoded once into a function-local
// static, so both decoders read the same bytes and that encoding stays out of their timing. The
// encoding benchmark generates its picture before its loop. Throughput is reported in pixels, so
// this edge length sets both the work and the item count.
const int KRFX_JPEG_BENCH_SIZE = 4096;

// A smooth picture with some noise, as rendered snapshots look.
KRRGBImage* KRFxJpegBenchImage()
{
    KRRGBImage* pImage = new KRRGBImage();
    BENCH_REQUIRE(pImage->Alloc(KRFX_JPEG_BENCH_SIZE, KRFX_JPEG_BENCH_SIZE, false));
    unsigned char* p = pImage->GetImageDataPtr();
    uint32_t uiSeed = 1;
    for (int y = 0; y < KRFX_JPEG_BENCH_SIZE; ++y)
    {
        for (int x = 0; x < KRFX_JPEG_BENCH_SIZE; ++x, p += 3)
        {
            // Unsigned arithmetic wraps modulo 2^32, so the fixed start value gives the same
            // noise, and thus the same picture, in every run.
            uiSeed = uiSeed * 1664525u + 1013904223u;
            const int iNoise = static_cast<int>((uiSeed >> 28) & 7);
            // At x = 4095, x / 16 is 255; with noise 7 the sum 262 wraps to 6. The third channel
            // has no noise and peaks at 8190 / 32 = 255, so it never wraps.
            p[0] = static_cast<unsigned char>((x / 16 + iNoise) & 0xff);
            p[1] = static_cast<unsigned char>((y / 16 + iNoise) & 0xff);
            p[2] = static_cast<unsigned char>(((x + y) / 32) & 0xff);
        }
    }
    return pImage;
}

const zvl::Array<unsigned char>& KRFxJpegBenchBytes()
{
    static const zvl::Array<unsigned char> s_bytes = [] {
        zvl::ref<KRRGBImage> image = KRFxJpegBenchImage();
        zvl::Array<unsigned char> bytes;
        BENCH_REQUIRE(KRFxImageJpeg::saveImageToMemory(image.p(), &bytes));
        return bytes;
    }();
    return s_bytes;
}

void BM_JpegDecodeLibjpegAlone(benchmark::State& state)
{
    const zvl::Array<unsigned char>& bytes = KRFxJpegBenchBytes();
    // Holds 4096 * 4096 * 3 = 50,331,648 bytes and is reused by all iterations. The size fits this
    // picture at three output components per pixel.
    std::vector<unsigned char> pixels(static_cast<size_t>(KRFX_JPEG_BENCH_SIZE) * KRFX_JPEG_BENCH_SIZE * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr err;
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.ptr(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        const size_t nStride = static_cast<size_t>(info.output_width) * 3;
        while (info.output_scanline < info.output_height)
        {
            // jpeg_read_scanlines advances output_scanline, which both selects the next row and
            // ends the loop.
            JSAMPROW pRow = pixels.data() + static_cast<size_t>(info.output_scanline) * nStride;
            jpeg_read_scanlines(&info, &pRow, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_JPEG_BENCH_SIZE * KRFX_JPEG_BENCH_SIZE);
}
BENCHMARK(BM_JpegDecodeLibjpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegDecodeImage(benchmark::State& state)
{
    const zvl::Array<unsigned char>& bytes = KRFxJpegBenchBytes();
    for (auto _ : state)
    {
        // A new image per iteration puts its creation and release inside the timing, unlike the
        // reused buffer of the libjpeg run.
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        if (!KRFxImageJpeg::loadImageFromMemory(image.p(), bytes)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image->GetImageDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_JPEG_BENCH_SIZE * KRFX_JPEG_BENCH_SIZE);
}
BENCHMARK(BM_JpegDecodeImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegEncodeImage(benchmark::State& state)
{
    zvl::ref<KRRGBImage> image = KRFxJpegBenchImage();
    for (auto _ : state)
    {
        zvl::Array<unsigned char> bytes;
        if (!KRFxImageJpeg::saveImageToMemory(image.p(), &bytes)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bytes.ptr());
    }
    state.SetItemsProcessed(state.iterations() * KRFX_JPEG_BENCH_SIZE * KRFX_JPEG_BENCH_SIZE);
}
BENCHMARK(BM_JpegEncodeImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
