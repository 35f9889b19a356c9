// What each deflate level does on the kinds of entries the zip kit writes,
// the figures its table of levels (ZipDeflater.cpp) is chosen by:
//   BM_Zlib/kind/level         zlib 1 to 9 (raw deflate, zlib's window and
//                              memory defaults), what a zip level means to
//                              other writers;
//   BM_Libdeflate/kind/level   libdeflate 1 to 12;
//   BM_Kit/kind/level          the kit's deflater at zip level 1 to 9.
// Each deflates every entry of the kind whole, one call an entry, best of 3
// iterations. Counters: in_MB and out_MB (the kind's bytes before and after),
// best_MB_s (of input, the best iteration), inflate_MB_s (libdeflate
// inflating the output, best of 3, as the kit reads entries whole). BM_Kit
// also tells, over the kind's entries, the largest of its output over zlib's
// at the same level (worst_vs_zlib, at most 1 where the rule "at least as
// small as zlib at that level" holds) and over its own at the level below
// (worst_vs_below, at most 1 where higher levels never give more), and the
// libdeflate level of the kind's largest entry (level_used).
//
// The kinds are the entries of the whole-database export of the peer's model
// (shared/peers/vtk_load.py 100: 101^3 nodes on the unit cube, 1M
// hexahedra, per state k a node scalar s_k = |p - c| (1 + k/10) and vector
// v_k = (p - c)(1 + k/10)), float32 as the peer makes them (BenchPeerModel.h):
//   0 positions     node positions (12.4 MB)
//   1 connectivity  eight node indices a hexahedron, int32 (32 MB)
//   2 scalar        s_9 (4.1 MB)
//   3 vector        v_9 (12.4 MB)
//   4 displaced     positions + v_9, which the export writes too (12.4 MB)
//   5 documents     the XML documents of a ten-state database: main
//                   document, case, table of contents, state info, nodes,
//                   elements, results and values descriptions
//   6 long document the state info of 1,000 states (about 160 KB)
//   7 picture       a 1024 x 768 JPEG at quality 100, as the kit writes
//                   snapshots: fringe bands over a gradient
//
//   build/release/Platform/ZipKit/ZipDeflateLevelsBench
//   (--benchmark_filter=BM_Kit/ for the kit alone)

#include "ZipDeflater.h"

#include "BenchPeerModel.h"
#include "BenchRequire.h"
#include "QlnBenchJpeg.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ZipLevelsEntry = std::vector<unsigned char>;
using ZipLevelsKind = std::vector<ZipLevelsEntry>;

const int kZipLevelsCells = 100;
const int kZipLevelsNodes = kZipLevelsCells + 1;
const int kZipLevelsState = 9;
const int kZipLevelsKinds = 8;
const char* const kZipLevelsKindNames[kZipLevelsKinds] = {"positions", "connectivity", "scalar",        "vector",
                                                          "displaced", "documents",    "long document", "picture"};

template <class T>
ZipLevelsEntry ZipLevelsBytes(const std::vector<T>& values)
{
    ZipLevelsEntry bytes(values.size() * sizeof(T));
    if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

ZipLevelsEntry ZipLevelsText(const std::string& text)
{
    return ZipLevelsEntry(text.begin(), text.end());
}

std::vector<float> ZipLevelsPositions()
{
    const int iNodes = kZipLevelsNodes * kZipLevelsNodes * kZipLevelsNodes;
    std::vector<float> positions(static_cast<size_t>(iNodes) * 3);
    for (int n = 0; n < iNodes; ++n) krbench::PeerNodePosition(kZipLevelsCells, n, &positions[3 * static_cast<size_t>(n)]);
    return positions;
}

std::vector<int> ZipLevelsConnectivity()
{
    const int n = kZipLevelsCells;
    const int m = kZipLevelsNodes;
    std::vector<int> connects;
    connects.reserve(static_cast<size_t>(n) * n * n * 8);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const int b = i + m * (j + m * k);
                for (const int d : {0, 1, m + 1, m, m * m, m * m + 1, m * m + m + 1, m * m + m}) connects.push_back(b + d);
            }
    return connects;
}

std::string ZipLevelsHeader(const std::string& root, const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<" + root +
           " xmlns=\"http://schemas.qlnkit.org/krfx/1.0\"" + attributes + ">\n";
}

std::string ZipLevelsStateInfo(int iStates)
{
    std::string text = ZipLevelsHeader("StateInfo", " ID=\"1\"");
    char acLine[512];
    for (int s = 1; s <= iStates; ++s)
    {
        std::snprintf(acLine, sizeof(acLine),
                      "\t<State ID=\"%d\" Name=\"Step %d\" RefValue=\"%g\" RefType=\"Time\" ParentID=\"-1\" "
                      "Group=\"false\">\n\t\t<KRFxExportInfo PolygonModel=\"false\" VisiblePartsOnly=\"false\" "
                      "FirstOrderNodesOnly=\"false\">\n\t\t\t<VisibleSetIDs />\n\t\t\t<PartFlags />\n"
                      "\t\t</KRFxExportInfo>\n\t</State>\n",
                      s, s, 0.5 * s);
        text += acLine;
    }
    return text + "</StateInfo>\n";
}

ZipLevelsKind ZipLevelsDocuments()
{
    ZipLevelsKind documents;
    documents.push_back(ZipLevelsText(
        ZipLevelsHeader("KRF", "") +
        "\t<FileInfo>\n\t\t<ExportDate>2026-12-31</ExportDate>\n\t\t<ExportTime>08:47:32</ExportTime>\n"
        "\t\t<ExportApplication>Quillon Studio Modules - QlnExport::ExportDataSourceKRFx - 3.11.0"
        "</ExportApplication>\n\t\t<DigitalSignature />\n\t\t<ExportType>FullElementModel</ExportType>\n"
        "\t</FileInfo>\n\t<Cases>\n\t\t<Case ID=\"1\" Name=\"Database 1\" DatabaseID=\"1\" Folder=\"Case001\" "
        "FullDatabase=\"True\" />\n\t</Cases>\n\t<Databases>\n\t\t<Database ID=\"1\" Name=\"\" "
        "Folder=\"Database001\" />\n\t</Databases>\n</KRF>\n"));
    documents.push_back(ZipLevelsText(ZipLevelsHeader("Case", " ID=\"1\" DatabaseID=\"1\"") +
                                      "\t<Name>Database 1</Name>\n\t<Folder>Case001</Folder>\n</Case>\n"));
    std::string toc = ZipLevelsHeader("DatabaseTOC", " DatabaseID=\"1\"") +
                      "\t<StateInfo ID=\"1\" File=\"StateInfo\\StateInfo0001.xml\" />\n"
                      "\t<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\" />\n"
                      "\t<Elements ID=\"1\" File=\"Elements\\Elements0001.xml\" />\n";
    char acLine[256];
    for (int b = 1; b <= 30; ++b)
    {
        std::snprintf(acLine, sizeof(acLine), "\t<ResultValues ID=\"%d\" File=\"ResultValues\\ResultValues%04d.xml\" />\n",
                      b, b);
        toc += acLine;
    }
    documents.push_back(ZipLevelsText(toc + "</DatabaseTOC>\n"));
    documents.push_back(ZipLevelsText(ZipLevelsStateInfo(10)));
    documents.push_back(ZipLevelsText(
        ZipLevelsHeader("Nodes", " ID=\"1\" NumNodes=\"1030301\"") +
        "\t<Positions File=\"Nodes0001.dat\" Offset=\"0\" Type=\"Float\" Dimension=\"3\" />\n</Nodes>\n"));
    documents.push_back(ZipLevelsText(
        ZipLevelsHeader("Elements", " ID=\"1\" NodeBlockID=\"1\"") +
        "\t<Group ElementType=\"Hexahedrons\" NumElements=\"1000000\" NodesPerElement=\"8\">\n"
        "\t\t<Connects File=\"Elements0001-0001.dat\" Offset=\"0\" Type=\"Int\" />\n\t</Group>\n</Elements>\n"));
    std::string results = ZipLevelsHeader("Results", " ID=\"1\" Name=\"s\" Type=\"Scalar\" Mapping=\"Nodes\"");
    for (int s = 1; s <= 10; ++s)
    {
        std::snprintf(acLine, sizeof(acLine), "\t<State ID=\"%d\">\n\t\t<ValuesBlock ID=\"%d\" />\n\t</State>\n", s,
                      s);
        results += acLine;
    }
    documents.push_back(ZipLevelsText(results + "</Results>\n"));
    documents.push_back(ZipLevelsText(ZipLevelsHeader("ResultValues", " ID=\"1\" MapToBlockID=\"1\"") +
                                      "\t<Values File=\"ResultValues0001.dat\" Offset=\"0\" Type=\"Float\" "
                                      "Dimension=\"1\" NumValues=\"1030301\" />\n</ResultValues>\n"));
    return documents;
}

// A rendered-looking picture: fringe bands on a disc over a gradient.
ZipLevelsEntry ZipLevelsPicture()
{
    const int iWidth = 1024;
    const int iHeight = 768;
    std::vector<unsigned char> pixels(static_cast<size_t>(iWidth) * iHeight * 3);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
        {
            unsigned char* p = &pixels[3 * (static_cast<size_t>(y) * iWidth + x)];
            const double dx = x - iWidth / 2.0;
            const double dy = y - iHeight / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy) / (iHeight / 2.5);
            if (r < 1)
            {
                const double t = std::fmod(r * 7 + x * 0.01, 1.0);
                p[0] = static_cast<unsigned char>(255 * t);
                p[1] = static_cast<unsigned char>(255 * (1 - std::fabs(2 * t - 1)));
                p[2] = static_cast<unsigned char>(255 * (1 - t));
            }
            else
                p[0] = p[1] = p[2] = static_cast<unsigned char>(230 - y * 60 / iHeight);
        }
    const std::vector<unsigned char> jpeg = qlnbench::EncodeJpeg(pixels, iWidth, iHeight);
    return ZipLevelsEntry(jpeg.begin(), jpeg.end());
}

const ZipLevelsKind& ZipLevelsKindEntries(int iKind)
{
    static std::vector<ZipLevelsKind> s_kinds;
    if (s_kinds.empty())
    {
        s_kinds.resize(kZipLevelsKinds);
        const std::vector<float> positions = ZipLevelsPositions();
        const float f = krbench::PeerStateFactor(kZipLevelsState);
        const size_t uNodes = positions.size() / 3;
        std::vector<float> scalar(uNodes);
        std::vector<float> vector(positions.size());
        std::vector<float> displaced(positions.size());
        for (size_t n = 0; n < uNodes; ++n) krbench::PeerNodeResults(&positions[3 * n], f, &scalar[n], &vector[3 * n]);
        for (size_t i = 0; i < positions.size(); ++i) displaced[i] = positions[i] + vector[i];
        s_kinds[0].push_back(ZipLevelsBytes(positions));
        s_kinds[1].push_back(ZipLevelsBytes(ZipLevelsConnectivity()));
        s_kinds[2].push_back(ZipLevelsBytes(scalar));
        s_kinds[3].push_back(ZipLevelsBytes(vector));
        s_kinds[4].push_back(ZipLevelsBytes(displaced));
        s_kinds[5] = ZipLevelsDocuments();
        s_kinds[6].push_back(ZipLevelsText(ZipLevelsStateInfo(1000)));
        s_kinds[7].push_back(ZipLevelsPicture());
    }
    return s_kinds[static_cast<size_t>(iKind)];
}

size_t ZipLevelsInBytes(const ZipLevelsKind& kind)
{
    size_t uBytes = 0;
    for (const ZipLevelsEntry& entry : kind) uBytes += entry.size();
    return uBytes;
}

// One deflater of the three kinds: its stream of an entry into out.
enum ZipLevelsCodec
{
    kZipLevelsZlib,
    kZipLevelsLibdeflate,
    kZipLevelsKit
};

class ZipLevelsDeflater
{
public:
    ZipLevelsDeflater(ZipLevelsCodec codec, int iLevel) : m_codec(codec), m_iLevel(iLevel)
    {
        if (codec == kZipLevelsLibdeflate)
        {
            m_pCompressor = libdeflate_alloc_compressor(iLevel);
            BENCH_REQUIRE(m_pCompressor != nullptr);
        }
    }
    ~ZipLevelsDeflater() { libdeflate_free_compressor(m_pCompressor); }
    ZipLevelsDeflater(const ZipLevelsDeflater&) = delete;
    ZipLevelsDeflater& operator=(const ZipLevelsDeflater&) = delete;

    // The stream's bytes, which stay in Stream() until the next call.
    size_t Deflate(const ZipLevelsEntry& entry)
    {
        if (m_codec == kZipLevelsKit)
        {
            const size_t uOut = m_kit.Deflate(entry.data(), entry.size(), m_iLevel, m_kitOutput, &m_iUsed);
            BENCH_REQUIRE(uOut != 0);
            m_pubStream = m_kitOutput.Data();
            return uOut;
        }
        if (m_codec == kZipLevelsLibdeflate)
        {
            m_output.resize(libdeflate_deflate_compress_bound(m_pCompressor, entry.size()));
            const size_t uOut =
                libdeflate_deflate_compress(m_pCompressor, entry.data(), entry.size(), m_output.data(), m_output.size());
            BENCH_REQUIRE(uOut != 0);
            m_pubStream = m_output.data();
            return uOut;
        }
        z_stream zs{};
        BENCH_REQUIRE(deflateInit2(&zs, m_iLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
        m_output.resize(deflateBound(&zs, static_cast<uLong>(entry.size())));
        zs.next_in = const_cast<Bytef*>(entry.data());
        zs.avail_in = static_cast<uInt>(entry.size());
        zs.next_out = m_output.data();
        zs.avail_out = static_cast<uInt>(m_output.size());
        BENCH_REQUIRE(deflate(&zs, Z_FINISH) == Z_STREAM_END);
        const size_t uOut = zs.total_out;
        deflateEnd(&zs);
        m_pubStream = m_output.data();
        return uOut;
    }
    const unsigned char* Stream() const { return m_pubStream; }
    int Used() const { return m_codec == kZipLevelsKit ? m_iUsed : m_iLevel; }

private:
    ZipLevelsCodec m_codec;
    int m_iLevel;
    libdeflate_compressor* m_pCompressor = nullptr;
    CZipDeflater m_kit;
    CZipBuffer m_kitOutput;
    std::vector<unsigned char> m_output;
    const unsigned char* m_pubStream = nullptr;
    int m_iUsed = 0;
};

// Each entry's compressed size at the codec and level.
std::vector<size_t> ZipLevelsSizes(const ZipLevelsKind& kind, ZipLevelsCodec codec, int iLevel)
{
    ZipLevelsDeflater deflater(codec, iLevel);
    std::vector<size_t> sizes;
    for (const ZipLevelsEntry& entry : kind) sizes.push_back(deflater.Deflate(entry));
    return sizes;
}

double ZipLevelsWorstOver(const std::vector<size_t>& sizes, const std::vector<size_t>& reference)
{
    double dWorst = 0;
    for (size_t i = 0; i < sizes.size(); ++i)
        dWorst = std::max(dWorst, static_cast<double>(sizes[i]) / static_cast<double>(reference[i]));
    return dWorst;
}

void ZipLevelsRun(benchmark::State& state, ZipLevelsCodec codec)
{
    const int iKind = static_cast<int>(state.range(0));
    const int iLevel = static_cast<int>(state.range(1));
    const ZipLevelsKind& kind = ZipLevelsKindEntries(iKind);
    ZipLevelsDeflater deflater(codec, iLevel);
    std::vector<std::vector<unsigned char>> streams(kind.size());
    size_t uOut = 0;
    double dBest = 1e30;
    for (auto _ : state)
    {
        // The deflate calls alone: the copies of the streams are not the
        // deflater's work.
        uOut = 0;
        double dSeconds = 0;
        for (size_t i = 0; i < kind.size(); ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            const size_t uEntry = deflater.Deflate(kind[i]);
            dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            uOut += uEntry;
            streams[i].assign(deflater.Stream(), deflater.Stream() + uEntry);
        }
        state.SetIterationTime(dSeconds);
        dBest = std::min(dBest, dSeconds);
    }
    // Inflating the streams whole, as the kit reads an entry.
    libdeflate_decompressor* pDecompressor = libdeflate_alloc_decompressor();
    BENCH_REQUIRE(pDecompressor != nullptr);
    std::vector<unsigned char> inflated(std::max<size_t>(1, kind.empty() ? 1 : kind[0].size()));
    double dInflate = 1e30;
    for (int r = 0; r < 3; ++r)
    {
        double dSeconds = 0;
        for (size_t i = 0; i < kind.size(); ++i)
        {
            if (inflated.size() < kind[i].size()) inflated.resize(kind[i].size());
            size_t uInflated = 0;
            const auto start = std::chrono::steady_clock::now();
            const libdeflate_result result = libdeflate_deflate_decompress(
                pDecompressor, streams[i].data(), streams[i].size(), inflated.data(), kind[i].size(), &uInflated);
            dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            BENCH_REQUIRE(result == LIBDEFLATE_SUCCESS && uInflated == kind[i].size() &&
                          (kind[i].empty() || std::memcmp(inflated.data(), kind[i].data(), uInflated) == 0));
        }
        dInflate = std::min(dInflate, dSeconds);
    }
    libdeflate_free_decompressor(pDecompressor);
    const double dIn = static_cast<double>(ZipLevelsInBytes(kind));
    state.SetLabel(kZipLevelsKindNames[iKind]);
    state.counters["in_MB"] = dIn / 1e6;
    state.counters["out_MB"] = static_cast<double>(uOut) / 1e6;
    state.counters["best_MB_s"] = dIn / 1e6 / dBest;
    state.counters["inflate_MB_s"] = dIn / 1e6 / dInflate;
    if (codec != kZipLevelsKit) return;
    size_t uLargest = 0;
    for (size_t i = 1; i < kind.size(); ++i)
        if (kind[i].size() > kind[uLargest].size()) uLargest = i;
    ZipLevelsDeflater largest(kZipLevelsKit, iLevel);
    (void)largest.Deflate(kind[uLargest]);
    state.counters["level_used"] = largest.Used();
    const std::vector<size_t> sizes = ZipLevelsSizes(kind, kZipLevelsKit, iLevel);
    state.counters["worst_vs_zlib"] = ZipLevelsWorstOver(sizes, ZipLevelsSizes(kind, kZipLevelsZlib, iLevel));
    if (iLevel > 1)
        state.counters["worst_vs_below"] = ZipLevelsWorstOver(sizes, ZipLevelsSizes(kind, kZipLevelsKit, iLevel - 1));
}

void BM_Zlib(benchmark::State& state)
{
    ZipLevelsRun(state, kZipLevelsZlib);
}

void BM_Libdeflate(benchmark::State& state)
{
    ZipLevelsRun(state, kZipLevelsLibdeflate);
}

void BM_Kit(benchmark::State& state)
{
    ZipLevelsRun(state, kZipLevelsKit);
}

void ZipLevelsArgs(benchmark::internal::Benchmark* pBenchmark, int iLevels)
{
    for (int k = 0; k < kZipLevelsKinds; ++k)
        for (int l = 1; l <= iLevels; ++l) pBenchmark->Args({k, l});
    pBenchmark->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
}

// The rows of levels the export's entries can take at its zip level, by
// the libdeflate level of each kind (positions, connectivity, scalar,
// vector, displaced): 0 what zip 1 to 6 give them (each entry's probe
// takes the smaller of 1 and 4), 1 the row for writing once and reading
// many times (float arrays at 1, connectivity at 6); and, to see what each
// change gives, 2 the scalars alone at 1 and 3 everything at 1.
const int kZipLevelsRows[4][5] = {{1, 4, 4, 1, 1}, {1, 6, 1, 1, 1}, {1, 4, 1, 1, 1}, {1, 1, 1, 1, 1}};
// The entries of each kind that the export of ten states writes: one node
// and one element block, and per state a scalar, a vector and the
// displaced positions.
const int kZipLevelsExportEntries[5] = {1, 1, 10, 10, 10};

// A row over the export's entries: deflate_s and inflate_s (libdeflate
// deflating and inflating each kind's entry whole at the row's level, best
// of 3, times the export's entries of the kind), out_MB (the deflated
// bytes of them all) and in_MB.
void BM_ExportRow(benchmark::State& state)
{
    const int* piRow = kZipLevelsRows[state.range(0)];
    double dDeflate = 0;
    double dInflate = 0;
    double dIn = 0;
    double dOut = 0;
    for (auto _ : state)
    {
        dDeflate = dInflate = dIn = dOut = 0;
        for (int k = 0; k < 5; ++k)
        {
            const ZipLevelsEntry& entry = ZipLevelsKindEntries(k)[0];
            libdeflate_compressor* pCompressor = libdeflate_alloc_compressor(piRow[k]);
            libdeflate_decompressor* pDecompressor = libdeflate_alloc_decompressor();
            BENCH_REQUIRE(pCompressor && pDecompressor);
            std::vector<unsigned char> stream(libdeflate_deflate_compress_bound(pCompressor, entry.size()));
            std::vector<unsigned char> inflated(entry.size());
            double dBestDeflate = 1e30;
            double dBestInflate = 1e30;
            size_t uOut = 0;
            for (int r = 0; r < 3; ++r)
            {
                auto start = std::chrono::steady_clock::now();
                uOut = libdeflate_deflate_compress(pCompressor, entry.data(), entry.size(), stream.data(),
                                                   stream.size());
                dBestDeflate = std::min(
                    dBestDeflate, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                BENCH_REQUIRE(uOut != 0);
                size_t uInflated = 0;
                start = std::chrono::steady_clock::now();
                const libdeflate_result result = libdeflate_deflate_decompress(
                    pDecompressor, stream.data(), uOut, inflated.data(), inflated.size(), &uInflated);
                dBestInflate = std::min(
                    dBestInflate, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                BENCH_REQUIRE(result == LIBDEFLATE_SUCCESS && uInflated == entry.size() &&
                              std::memcmp(inflated.data(), entry.data(), uInflated) == 0);
            }
            libdeflate_free_compressor(pCompressor);
            libdeflate_free_decompressor(pDecompressor);
            const int iEntries = kZipLevelsExportEntries[k];
            dDeflate += iEntries * dBestDeflate;
            dInflate += iEntries * dBestInflate;
            dIn += iEntries * static_cast<double>(entry.size());
            dOut += iEntries * static_cast<double>(uOut);
            state.counters[std::string(kZipLevelsKindNames[k]) + "_level"] = piRow[k];
        }
        state.SetIterationTime(dDeflate);
    }
    state.counters["deflate_s"] = dDeflate;
    state.counters["inflate_s"] = dInflate;
    state.counters["in_MB"] = dIn / 1e6;
    state.counters["out_MB"] = dOut / 1e6;
}

BENCHMARK(BM_ExportRow)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK(BM_Zlib)->Apply([](benchmark::internal::Benchmark* p) { ZipLevelsArgs(p, 9); });
BENCHMARK(BM_Libdeflate)->Apply([](benchmark::internal::Benchmark* p) { ZipLevelsArgs(p, 12); });
BENCHMARK(BM_Kit)->Apply([](benchmark::internal::Benchmark* p) { ZipLevelsArgs(p, 9); });

} // namespace
