// Speed of the repository file and of the zip and XML wrappers, each held
// against its floor in the same run:
// - saving 100 picture snapshots of 1920 x 1080 against libjpeg encoding the
//   same pictures (quality 100) and writing the bytes to a file; loading
//   them against libjpeg decoding the same bytes;
// - ReadDataRaw of a 100 MB deflated entry against zlib inflating the raw
//   deflate stream; WriteDataRaw of 100 MB (with the close that deflates and
//   writes it) against zlib deflating the bytes at the same level;
// - ReadXmlFile of a 20 MB part against TinyXML parsing the text from
//   memory;
// - GetSubChildElement and FindFiles at two sizes, for their growth.

#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"

#include "impl/KROXmlDocument.h"
#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "qlnImage.h"

#include "Foundation/KROStringArray.h"

#include "ZipFile.h"

#include "ReportBenchPictures.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <tinyxml.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times the report library's file code and, next to it, the same work done directly with libjpeg,
// zlib or TinyXML, so the two numbers of a pair can be compared. Inputs are generated from fixed
// seeds and kept in function-local statics, so both sides of a pair see identical bytes and pay
// for them before the timed loop. The two sides of a pair also share an iteration count and
// wall-clock timing. Failures go through SkipWithError, and the last two benchmarks have no
// counterpart but run at two sizes to expose growth.
const unsigned int REP_BENCH_WIDTH = 1920;
const unsigned int REP_BENCH_HEIGHT = 1080;
// At 1920 * 1080 * 3 = 6,220,800 bytes each, the hundred pictures hold about 622 MB of memory once
// built; raising the count or the size scales that directly.
const int REP_BENCH_PICTURES = 100;
// 104,857,600 bytes. The value has to stay within 32 bits, because it is cast to unsigned int for
// the archive calls and to uInt for zlib's counters.
const size_t REP_BENCH_RAW_BYTES = 100u << 20;

// The name alone tells files of one process apart, so benchmarks that pass the same name, as the
// save and load ones do, work on the same file.
std::string RepBenchPath(const char* pszName)
{
    return krbench::ProcessTempFile(pszName);
}

// Rendered-looking pictures: smooth shading, a little noise, one per index.
std::vector<uint8_t> RepBenchRgb(int iIndex)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(REP_BENCH_WIDTH) * REP_BENCH_HEIGHT * 3);
    // Seeding from the index makes each picture repeatable from run to run yet different from its
    // neighbours; the added 1 makes picture 0 start at seed 1.
    uint32_t uiSeed = 1u + static_cast<uint32_t>(iIndex);
    uint8_t* p = rgb.data();
    for (unsigned int y = 0; y < REP_BENCH_HEIGHT; ++y)
        for (unsigned int x = 0; x < REP_BENCH_WIDTH; ++x, p += 3)
        {
            // Linear congruential step; unsigned overflow wraps modulo 2^32, which is what the
            // generator relies on. From seed 1 the first value is 1015568748.
            uiSeed = uiSeed * 1664525u + 1013904223u;
            // Takes bits 28 to 30, giving 0..7, since the low bits of such a generator repeat
            // after short periods. For 1015568748 the result is 3, so the first pixel of picture 0
            // is (3, 3, 0).
            const unsigned int uiNoise = (uiSeed >> 28) & 7;
            // The mask matters here: at x = 1919 with noise 7 and index 99 the sum is 239 + 7 + 99
            // = 345, which wraps to 89.
            p[0] = static_cast<uint8_t>((x / 8 + uiNoise + static_cast<unsigned int>(iIndex)) & 0xff);
            p[1] = static_cast<uint8_t>((y / 8 + uiNoise) & 0xff);
            // Carries no noise and never wraps: the largest value is (1919 + 1079) / 16 = 187.
            p[2] = static_cast<uint8_t>(((x + y) / 16) & 0xff);
        }
    return rgb;
}

const std::vector<std::vector<uint8_t>>& RepBenchPictures()
{
    // Built on the first call and kept until the process ends. Callers fetch it before their timed
    // loop, otherwise the first iteration would include generating every picture.
    static const std::vector<std::vector<uint8_t>> s_pictures = [] {
        std::vector<std::vector<uint8_t>> pictures;
        for (int i = 0; i < REP_BENCH_PICTURES; ++i) pictures.push_back(RepBenchRgb(i));
        return pictures;
    }();
    return s_pictures;
}

std::vector<unsigned char> RepBenchEncode(const std::vector<uint8_t>& rgb)
{
    return qlnbench::EncodeJpeg(rgb, REP_BENCH_WIDTH, REP_BENCH_HEIGHT);
}

// Decodes one JPEG from memory into tightly packed rows of three bytes per pixel, resizing the
// target to fit. The input must be a three-component picture, as the encoder here gets RGB.
void RepBenchDecode(const std::vector<unsigned char>& bytes, std::vector<uint8_t>* pPixels)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    // The error manager has to be in place before the decompressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error, so no return
    // codes are checked below.
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output dimensions are read only after jpeg_start_decompress, which settles them.
    const size_t nStride = static_cast<size_t>(info.output_width) * 3;
    pPixels->resize(nStride * info.output_height);
    // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter, and the
    // row pointer must be recomputed from it on each pass.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW pRow = pPixels->data() + static_cast<size_t>(info.output_scanline) * nStride;
        jpeg_read_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void BM_PicturesEncodeAndWriteLibjpeg(benchmark::State& state)
{
    const auto& pictures = RepBenchPictures();
    const std::string path = RepBenchPath("rep-bench-anchor.bin");
    for (auto _ : state)
    {
        // Opening and closing lie inside the loop, so each iteration pays for a complete file, as
        // a repository save does.
        CZipFile file;
        file.Open(path, CZipFile::modeWriteCreate);
        for (const auto& rgb : pictures)
        {
            const std::vector<unsigned char> jpeg = RepBenchEncode(rgb);
            file.Write(jpeg.data(), jpeg.size());
        }
        file.Close();
    }
    std::remove(path.c_str());
}
// Wall-clock time counts waiting for the disk, which CPU time would leave out. The iteration count
// is fixed because a single pass already encodes a hundred pictures.
BENCHMARK(BM_PicturesEncodeAndWriteLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Wraps every shared picture in an image snapshot, in index order. The pixel vectors live in a
// static, so the pointers handed to setFromRgb stay valid for the whole process.
qln::PtrRef<qln::rep::Repository> RepBenchRepository()
{
    qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    for (const auto& rgb : RepBenchPictures())
    {
        qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        qln::PtrRef<qln::Image> image(new qln::Image());
        image->setFromRgb(rgb.data(), REP_BENCH_WIDTH, REP_BENCH_HEIGHT);
        snapshot->setImage(image.p());
        repository->addSnapshot(snapshot.p());
    }
    return repository;
}

void BM_RepositorySavePictures(benchmark::State& state)
{
    // Built outside the loop, so only saveRepository is timed, not the filling of the snapshots.
    qln::PtrRef<qln::rep::Repository> repository = RepBenchRepository();
    const std::string path = RepBenchPath("rep-bench.rep");
    for (auto _ : state)
        if (!repository->saveRepository(qln::Str(path))) state.SkipWithError("save failed");
}
BENCHMARK(BM_RepositorySavePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PicturesDecodeLibjpeg(benchmark::State& state)
{
    // Encoding happens up front; the loop measures decoding alone.
    std::vector<std::vector<unsigned char>> jpegs;
    for (const auto& rgb : RepBenchPictures()) jpegs.push_back(RepBenchEncode(rgb));
    for (auto _ : state)
    {
        // Every picture into pixels of its own, kept, as a load keeps them.
        std::vector<std::vector<uint8_t>> pictures(jpegs.size());
        for (size_t i = 0; i < jpegs.size(); ++i) RepBenchDecode(jpegs[i], &pictures[i]);
        benchmark::DoNotOptimize(pictures.data());
    }
}
BENCHMARK(BM_PicturesDecodeLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RepositoryLoadPictures(benchmark::State& state)
{
    const std::string path = RepBenchPath("rep-bench.rep");
    // Writes its own file, so this benchmark also works when run alone through a filter. The
    // saving repository is a temporary that is gone before the loop starts.
    if (!RepBenchRepository()->saveRepository(qln::Str(path))) state.SkipWithError("save failed");
    krbench::SyncFile(path);
    for (auto _ : state)
    {
        // A new repository per iteration keeps the count check meaningful: exactly 100 snapshots
        // must come from this load.
        qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
        if (!repository->loadRepository(qln::Str(path)) || repository->snapshotCount() != REP_BENCH_PICTURES)
            state.SkipWithError("load failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RepositoryLoadPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Model-like bytes: floats of a smooth field with some noise.
const std::vector<unsigned char>& RepBenchRawBytes()
{
    static const std::vector<unsigned char> s_bytes = [] {
        std::vector<unsigned char> bytes(REP_BENCH_RAW_BYTES);
        float* pf = reinterpret_cast<float*>(bytes.data());
        uint32_t uiSeed = 7;
        // Fills the buffer as 26,214,400 four-byte floats.
        for (size_t i = 0; i < bytes.size() / 4; ++i)
        {
            uiSeed = uiSeed * 1664525u + 1013904223u;
            // A ramp from 0 to 1023.75 that restarts every 4096 values, raised by 1 per restart,
            // plus noise of at most 0.255. For i = 4097 that is 0.25 + 1 + noise. The integer
            // division in i / 4096 is what forms the steps.
            pf[i] = static_cast<float>((i % 4096) * 0.25 + (i / 4096) + (uiSeed >> 24) * 1e-3);
        }
        return bytes;
    }();
    return s_bytes;
}

std::vector<unsigned char> RepBenchDeflate(const std::vector<unsigned char>& bytes)
{
    z_stream zs{};
    // Negative window bits select a raw deflate stream without zlib header or checksum, the form a
    // zip entry holds; any inflater of this output must use the same setting.
    deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialized stream to account for its settings. With that much room
    // one deflate call with Z_FINISH can complete, so no output loop is needed.
    std::vector<unsigned char> out(deflateBound(&zs, bytes.size()));
    zs.next_in = const_cast<unsigned char*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Trims the buffer from the worst-case bound to the bytes actually produced.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void BM_RawDeflateZlib(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = RepBenchRawBytes();
    for (auto _ : state) benchmark::DoNotOptimize(RepBenchDeflate(bytes).data());
}
BENCHMARK(BM_RawDeflateZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WriteDataRaw(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = RepBenchRawBytes();
    for (auto _ : state)
    {
        // Both objects are new in each iteration, so every pass creates, fills and closes a
        // complete archive in memory.
        XBZipMemFile mem;
        XBZipArchive archive;
        if (!archive.Open(&mem, XB_ZIP_CREATE) ||
            !archive.WriteDataRaw(KRString(L"data.bin"), bytes.data(), static_cast<unsigned int>(bytes.size()), false) ||
            !archive.Close())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteDataRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Builds the archive once and keeps it for the life of the process. There is no benchmark state
// here to report a failure to, so a failed setup aborts.
XBZipMemFile* RepBenchRawArchive()
{
    static XBZipMemFile* s_pMem = [] {
        XBZipMemFile* pMem = new XBZipMemFile();
        XBZipArchive archive;
        const std::vector<unsigned char>& bytes = RepBenchRawBytes();
        if (!archive.Open(pMem, XB_ZIP_CREATE) ||
            !archive.WriteDataRaw(KRString(L"data.bin"), bytes.data(), static_cast<unsigned int>(bytes.size()), false))
            std::abort();
        // The archive object is local while the memory file outlives it, so it is closed before
        // the file is handed to readers.
        archive.Close();
        return pMem;
    }();
    return s_pMem;
}

void BM_RawInflateZlib(benchmark::State& state)
{
    const std::vector<unsigned char> deflated = RepBenchDeflate(RepBenchRawBytes());
    state.counters["deflated_MB"] = static_cast<double>(deflated.size()) / (1 << 20);
    for (auto _ : state)
    {
        // A new buffer each time, as a raw read hands one out.
        unsigned char* out = static_cast<unsigned char*>(std::malloc(REP_BENCH_RAW_BYTES));
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = const_cast<unsigned char*>(deflated.data());
        zs.avail_in = static_cast<uInt>(deflated.size());
        zs.next_out = out;
        zs.avail_out = static_cast<uInt>(REP_BENCH_RAW_BYTES);
        // The output buffer holds the full size, so one call must reach the stream end; the length
        // check also catches a stream that ends early.
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END || zs.total_out != REP_BENCH_RAW_BYTES)
            state.SkipWithError("inflate failed");
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
}
BENCHMARK(BM_RawInflateZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ReadDataRaw(benchmark::State& state)
{
    XBZipMemFile* pMem = RepBenchRawArchive();
    // Opened once before the loop; each iteration repeats only the read of the entry.
    XBZipArchive archive;
    if (!archive.Open(pMem, XB_ZIP_OPEN_READ_ONLY)) state.SkipWithError("open failed");
    for (auto _ : state)
    {
        // Starting from zero means a read that never sets the size fails the check below.
        unsigned int uiSize = 0;
        // The returned buffer belongs to the caller and is released with std::free, not delete.
        void* pData = archive.ReadDataRaw(KRString(L"data.bin"), &uiSize, nullptr);
        if (uiSize != REP_BENCH_RAW_BYTES) state.SkipWithError("read failed");
        std::free(pData);
    }
}
BENCHMARK(BM_ReadDataRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A 20 MB part as word-processor documents look: paragraphs of runs with
// properties and text.
const std::string& RepBenchXmlText()
{
    static const std::string s_text = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                           "xmlns:w=\"http://schemas.example/wordml\"><w:body>";
        // Stops after the first paragraph that brings the text to 20,971,520 bytes, so it ends
        // slightly above that. The id repeats every 10000 paragraphs: i = 12345 yields 00A12345,
        // while the visible text keeps the full number.
        for (int i = 0; text.size() < (20u << 20); ++i)
            text += "<w:p w:rsidR=\"00A1" + std::to_string(i % 10000) +
                    "\"><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr>"
                    "<w:t xml:space=\"preserve\">Paragraph " +
                    std::to_string(i) + " of the report with some text.</w:t></w:r></w:p>";
        text += "</w:body></w:document>";
        return text;
    }();
    return s_text;
}

void BM_XmlParseTinyXml(benchmark::State& state)
{
    const std::string& text = RepBenchXmlText();
    for (auto _ : state)
    {
        // Declared inside the loop, so building and destroying the tree are both part of the time,
        // as with the document in BM_ReadXmlFile.
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        if (doc.Error()) state.SkipWithError("parse failed");
    }
}
BENCHMARK(BM_XmlParseTinyXml)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ReadXmlFile(benchmark::State& state)
{
    XBZipMemFile mem;
    XBZipArchive archive;
    const std::string& text = RepBenchXmlText();
    // Stores the same text as a zip entry, then closes the archive and reopens it for reading
    // before timing starts. The chain stops at the first step that fails.
    if (!archive.Open(&mem, XB_ZIP_CREATE) ||
        !archive.WriteDataRaw(KRString(L"word/document.xml"), text.data(), static_cast<unsigned int>(text.size()),
                              false) ||
        !archive.Close() || !archive.Open(&mem, XB_ZIP_OPEN_READ_ONLY))
        state.SkipWithError("archive failed");
    for (auto _ : state)
    {
        KRXmlDocument doc;
        if (!archive.ReadXmlFile(KRString(L"word/document.xml"), &doc)) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadXmlFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The search for a name that sits at the very end: every element visited.
void BM_GetSubChildElement(benchmark::State& state)
{
    KRXmlDocument doc;
    KRXmlElement* pRoot = doc.CreateRootElement(KRString(L"root"));
    // Each pass adds a p/r/t chain under the root. With the final p/last pair the tree has 3N + 2
    // elements below the root, 75,002 for N = 25000.
    for (int64_t i = 0; i < state.range(0); ++i)
        pRoot->AddChildElement(KRString(L"p"))->AddChildElement(KRString(L"r"))->AddChildElement(KRString(L"t"));
    pRoot->AddChildElement(KRString(L"p"))->AddChildElement(KRString(L"last"));
    for (auto _ : state) benchmark::DoNotOptimize(pRoot->GetSubChildElement(pRoot, KRString(L"last")));
    // Counts chains rather than elements. If the search grows linearly, items per second stay
    // about equal at both sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The second size is four times the first, so linear growth shows as about four times the time and
// quadratic growth as about sixteen.
BENCHMARK(BM_GetSubChildElement)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindFiles(benchmark::State& state)
{
    XBZipMemFile mem;
    XBZipArchive archive;
    if (!archive.Open(&mem, XB_ZIP_CREATE)) state.SkipWithError("open failed");
    // One-byte entries keep the data negligible, so the number of names is what varies between the
    // sizes.
    for (int64_t i = 0; i < state.range(0); ++i)
        (void)archive.WriteDataRaw(KRString(("ppt/slides/slide" + std::to_string(i) + ".xml").c_str()), "x", 1, false);
    archive.Close();
    if (!archive.Open(&mem, XB_ZIP_OPEN_READ_ONLY)) state.SkipWithError("open failed");
    for (auto _ : state)
    {
        // A fresh array per iteration keeps names from piling up across searches. The folder is
        // asked for with a backslash although the entries were written with forward slashes.
        KRStringArray asNames;
        if (!archive.FindFiles(KRString(L"ppt\\slides"), false, &asNames)) state.SkipWithError("find failed");
        benchmark::DoNotOptimize(asNames.GetNumItems());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindFiles)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
