// Speed of the web export's packet layer, each against its floor in the
// same run:
//  - the fragments of a 2M-triangle mesh (positions quantised to 16 bits,
//    packed normals, 16-bit connectivity, in chunks of about 15000
//    triangles) written through the folder database, against one fwrite
//    per packet of the same bytes;
//  - quantising 1M positions, against a plain min/max pass and one
//    conversion loop;
//  - the same fragments as a binary bundle: time against the fwrites, and
//    its peak memory beyond what the packets already take, against the
//    file's size (counter PeakOverFile);
//  - registering 100 MB of arrays, against zvl::Math::crc over them;
//    registering 1,000 and 10,000 distinct matrices and images;
//  - boxifying a 1M-triangle chunk at 80 cells, against adding its
//    vertices alone as points.

#include "BenchMemory.h"
#include "QlnBenchTempFiles.h"

#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPacketWriterBinBundle.h"
#include "zvlwpxPacketWriterDatabase.h"
#include "zvlwpxPartChunkBoxifier.h"
#include "zvlwpxPktFragment.h"
#include "zvlwpxByteArrayOutputStream.h"

#include "zvlMath.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Shared by the registrations below, so the timed ones do not also build a name string for each
// call.
const zvl::String NO_NAME;

// Gives each benchmark its own subfolder of one per-process temp folder. An existing folder is
// kept with its contents, so the files written there have to be ones that the next run can
// overwrite.
std::string benchFolder(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(krbench::ProcessTempFolder("wpx-packet-bench")) / name;
    std::filesystem::create_directories(folder);
    return folder.string();
}

// A wavy surface patch of columns x rows quads (two triangles each) at a
// patch offset, with its normals and 16-bit connectivity.
struct MeshChunk
{
    zvl::ref<zvl::Array<zvl::Vec3f>> positions = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec3f>> normals = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<uint16_t>> connects = new zvl::Array<uint16_t>;
};

// Lays out (columns + 1) x (rows + 1) vertices row by row, so vertex (i, j) has index i + j *
// (columns + 1). The indices are cut to 16 bits, so the connectivity is usable only up to 65536
// vertices: 87 x 86 quads give 7656. A larger patch can use the positions and normals but needs
// its own connectivity, as BigChunk builds.
MeshChunk makeChunk(int columns, int rows, float offsetX, float offsetY)
{
    MeshChunk chunk;
    const float step = 0.01f;
    for (int j = 0; j <= rows; ++j)
    {
        for (int i = 0; i <= columns; ++i)
        {
            const float x = offsetX + step * static_cast<float>(i);
            const float y = offsetY + step * static_cast<float>(j);
            const float z = 0.2f * std::sin(3.0f * x) * std::cos(2.0f * y);
            chunk.positions->add(zvl::Vec3f(x, y, z));
            // The unnormalised normal of a height field is (-dz/dx, -dz/dy, 1), here
            // differentiated by hand from the z above. A change to the surface formula has to be
            // carried over to these factors.
            zvl::Vec3f normal(-0.6f * std::cos(3.0f * x) * std::cos(2.0f * y), 0.4f * std::sin(3.0f * x) * std::sin(2.0f * y),
                              1.0f);
            normal.normalize();
            chunk.normals->add(normal);
        }
    }
    const int width = columns + 1;
    for (int j = 0; j < rows; ++j)
    {
        for (int i = 0; i < columns; ++i)
        {
            const uint16_t a = static_cast<uint16_t>(i + j * width);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + width);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            // Both triangles share the diagonal a-d and run counter-clockwise seen from +z, the
            // side the normals point to. With 87 columns the first quad has a = 0, b = 1, c = 88,
            // d = 89 and gives 0 1 89 and 0 89 88.
            for (uint16_t index : {a, b, d, a, d, c}) chunk.connects->add(index);
        }
    }
    return chunk;
}

// The fragment packets of a 2M-triangle mesh in 134 chunks of 87 x 86
// quads, and each packet's bytes.
struct MeshFragments
{
    // Holds the arrays whose raw pointers are handed to the repository. Being declared before it,
    // they are also destroyed after it.
    std::vector<MeshChunk> chunks;
    zvlwpx::FragmentRepo repo;
    std::vector<zvlwpx::PktFragment> packets;
    std::vector<std::vector<uint8_t>> bytes;
    size_t totalBytes = 0;

    MeshFragments()
    {
        for (int c = 0; c < 134; ++c)
        {
            // Patches are placed 12 to a row, spaced by their own size (87 x 0.01 and 86 x 0.01)
            // so that neighbours meet at their edges: chunk 13 starts at (0.87, 0.86). Each has 2
            // x 87 x 86 = 14964 triangles, 2005176 in all. A change of patch size needs matching
            // offsets.
            chunks.push_back(makeChunk(87, 86, 0.87f * static_cast<float>(c % 12), 0.86f * static_cast<float>(c / 12)));
            const MeshChunk& chunk = chunks.back();
            repo.getOrCreateVec3Arr(chunk.positions.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, NO_NAME);
            repo.getOrCreateVec3Arr(chunk.normals.p(), zvlwpx::PktPackingType::NORMALS_PACKED_USHORT, NO_NAME);
            repo.getOrCreateUShortArr(chunk.connects.p(), NO_NAME);
        }
        // Goes by the repository's own count, not by three per chunk: the connectivity is
        // identical in every chunk, and a getOrCreate call may return a record that already
        // exists.
        for (int f = 0; f < repo.fragmentCount(); ++f)
        {
            packets.emplace_back();
            repo.fragment(f)->populateFragment(&packets.back());
            // A fresh stream for each packet keeps the byte blocks separate, one per fwrite in the
            // floor. Encoding here, ahead of any timing, leaves that floor with nothing but file
            // output.
            zvlwpx::ByteArrayOutputStream stream;
            packets.back().writeToStream(&stream);
            bytes.push_back(stream.byteArray());
            totalBytes += bytes.back().size();
        }
    }
};

// Built once, on the first call, and then shared read-only by the fragment benchmarks. They call
// it before their timed loop, so the cost of building the mesh stays out of the figures.
const MeshFragments& meshFragments()
{
    static const MeshFragments s_fragments;
    return s_fragments;
}

void BM_FragmentsFwritePerPacket(benchmark::State& state)
{
    const MeshFragments& mesh = meshFragments();
    const std::string path = benchFolder("fwrite") + "/fragmentData.dat";
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        for (const std::vector<uint8_t>& packet : mesh.bytes) std::fwrite(packet.data(), 1, packet.size(), file);
        // Closing belongs to the measured work, as it flushes what stdio still buffers. Nothing
        // forces the data to disk, so the time is that of handing the bytes to the system.
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mesh.totalBytes));
}
BENCHMARK(BM_FragmentsFwritePerPacket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FragmentsFolderDatabase(benchmark::State& state)
{
    const MeshFragments& mesh = meshFragments();
    const std::string folder = benchFolder("database");
    for (auto _ : state)
    {
        zvlwpx::PacketWriterDatabase writer{zvl::String(folder)};
        bool ok = writer.initializeOutputs();
        // The call stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round, short-circuiting would skip the remaining packets and the finishing call.
        for (const zvlwpx::PktFragment& packet : mesh.packets) ok = writer.writeFragment(packet) && ok;
        ok = writer.finializeOutputs() && ok;
        if (!ok) state.SkipWithError("the folder database failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mesh.totalBytes));
}
BENCHMARK(BM_FragmentsFolderDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FragmentsBinaryBundle(benchmark::State& state)
{
    const MeshFragments& mesh = meshFragments();
    const std::string path = benchFolder("bundle") + "/model.wpxbin";
    double peakOverFile = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The order matters: freed heap pages are given back first, then the peak is reset to the
        // current level, then the baseline is read. Resetting before trimming would leave memory
        // of the previous iteration in the peak.
        krbench::TrimHeap();
        krbench::ResetPeakResident();
        const long long before = krbench::ReadResident("VmRSS");
        state.ResumeTiming();
        {
            // The writer lives in its own block, so its destructor has run, within the timed part,
            // before the peak and the file size are read.
            zvlwpx::PacketWriterBinBundle writer{zvl::String(path)};
            bool ok = writer.initializeOutputs();
            for (const zvlwpx::PktFragment& packet : mesh.packets) ok = writer.writeFragment(packet) && ok;
            ok = writer.writeModelInfo(zvl::String("{}")) && ok;
            ok = writer.finializeOutputs() && ok;
            if (!ok) state.SkipWithError("the binary bundle failed");
        }
        state.PauseTiming();
        const long long peak = krbench::ReadResident("VmHWM");
        const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
        // The packets were already resident when the baseline was taken, so only the writer's
        // extra memory counts: 1.0 means it needed as much again as the file holds. ReadResident
        // has to give bytes for this ratio. Each iteration overwrites the value, so the counter
        // shows the last one.
        peakOverFile = static_cast<double>(peak - before) / fileBytes;
        state.ResumeTiming();
    }
    state.counters["PeakOverFile"] = peakOverFile;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mesh.totalBytes));
}
BENCHMARK(BM_FragmentsBinaryBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

zvl::ref<zvl::Array<zvl::Vec3f>> millionPositions()
{
    zvl::ref<zvl::Array<zvl::Vec3f>> positions = new zvl::Array<zvl::Vec3f>(1000000);
    // The fixed seed gives both quantising benchmarks the same positions in every run.
    uint32_t seed = 7;
    for (zvl::Vec3f& p : *positions)
    {
        for (int a = 0; a < 3; ++a)
        {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits of the seed fit a float exactly. Scaled by 2^-24 they lie in [0,
            // 1), which puts each coordinate in [-40, 210).
            p[a] = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f) * 250.0f - 40.0f;
        }
    }
    return positions;
}

void BM_QuantisePlainLoop(benchmark::State& state)
{
    const zvl::ref<zvl::Array<zvl::Vec3f>> positions = millionPositions();
    // Allocated once outside the loop, so the floor times only the two passes over the data.
    std::vector<uint16_t> out(3 * positions->size());
    for (auto _ : state)
    {
        float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const zvl::Vec3f& p : *positions)
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        float scale[3];
        // Maps each axis range to 0 .. 65535 and needs hi > lo on every axis, which the scattered
        // positions provide. For a range of -40 to 210 the scale is 262.14, and 85 becomes
        // 32767.5, cut to 32767 by the cast.
        for (int a = 0; a < 3; ++a) scale[a] = 65535.0f / (hi[a] - lo[a]);
        const zvl::Vec3f* p = positions->ptr();
        for (size_t n = 0; n < positions->size(); ++n)
            for (int a = 0; a < 3; ++a) out[3 * n + a] = static_cast<uint16_t>((p[n][a] - lo[a]) * scale[a]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * positions->size()));
}
BENCHMARK(BM_QuantisePlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuantisePositionsFragment(benchmark::State& state)
{
    const zvl::ref<zvl::Array<zvl::Vec3f>> positions = millionPositions();
    // Registration happens once, before timing; the loop measures populateFragment alone. The
    // repository has to outlive the record pointer it returns.
    zvlwpx::FragmentRepo repo;
    const zvlwpx::FragmentRecord* record =
        repo.getOrCreateVec3Arr(positions.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, NO_NAME);
    for (auto _ : state)
    {
        zvlwpx::PktFragment fragment;
        record->populateFragment(&fragment);
        benchmark::DoNotOptimize(fragment.dataArr.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * positions->size()));
}
BENCHMARK(BM_QuantisePositionsFragment)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 distinct arrays of 1 MiB.
std::vector<zvl::ref<zvl::Array<float>>> hundredMegabytes()
{
    std::vector<zvl::ref<zvl::Array<float>>> arrays;
    for (int a = 0; a < 100; ++a)
    {
        zvl::ref<zvl::Array<float>> array = new zvl::Array<float>(262144);
        // Offsets are multiples of 0.25, which floats of this size hold exactly, so any two arrays
        // differ in every element and none can pass for a duplicate.
        for (size_t n = 0; n < array->size(); ++n) array->set(n, static_cast<float>(n) + 0.25f * static_cast<float>(a));
        arrays.push_back(array);
    }
    return arrays;
}

void BM_RegisterCrcAlone(benchmark::State& state)
{
    const auto arrays = hundredMegabytes();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        // Folding each checksum into one value that is then consumed keeps the compiler from
        // dropping any of the calls.
        for (const auto& array : arrays) sum ^= zvl::Math::crc(array->ptr(), array->size() * sizeof(float));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 100 * 1048576));
}
BENCHMARK(BM_RegisterCrcAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every array twice: once new, once found again (a byte comparison).
void BM_RegisterArrays(benchmark::State& state)
{
    const auto arrays = hundredMegabytes();
    for (auto _ : state)
    {
        // A new repository per iteration makes the arrays unknown to it again; a kept one would
        // already hold them from the second iteration on. Its destruction is timed as well.
        zvlwpx::FragmentRepo repo;
        for (const auto& array : arrays) repo.getOrCreateFloatArr(array.p(), NO_NAME);
        benchmark::DoNotOptimize(repo.fragmentCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 100 * 1048576));
}
BENCHMARK(BM_RegisterArrays)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegisterMatrices(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<zvl::Mat4d> matrices;
    for (int n = 0; n < count; ++n) matrices.push_back(zvl::Mat4d::fromTranslation(zvl::Vec3d(n, 0.5 * n, 1)));
    for (auto _ : state)
    {
        zvlwpx::FragmentRepo repo;
        for (const zvl::Mat4d& matrix : matrices) repo.getOrCreateMat4(matrix, NO_NAME);
        // The first pass creates the records and this one looks up the same values again, with the
        // repository at its full size. Items count matrices, not calls, so each item stands for
        // one creation and one lookup.
        for (const zvl::Mat4d& matrix : matrices) repo.getOrCreateMat4(matrix, NO_NAME);
        benchmark::DoNotOptimize(repo.fragmentCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_RegisterMatrices)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegisterImages(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<zvl::ref<zvl::TextureImage>> images;
    for (int n = 0; n < count; ++n)
    {
        std::vector<uint8_t> rgba(4 * 256);
        for (size_t b = 0; b < rgba.size(); ++b) rgba[b] = static_cast<uint8_t>(b * 7 + n);
        // The pattern above repeats every 256 images, so the first byte carries the higher bits of
        // n. Images 1 and 257 agree in all other bytes but start with 0 and 1; this keeps images
        // distinct up to 65536.
        rgba[0] = static_cast<uint8_t>(n >> 8);
        images.push_back(new zvl::TextureImage);
        images.back()->setData(rgba.data(), 256, 1);
    }
    for (auto _ : state)
    {
        zvlwpx::FragmentRepo repo;
        for (const auto& image : images) repo.getOrCreateTextureImage(image.p(), NO_NAME);
        for (const auto& image : images) repo.getOrCreateTextureImage(image.p(), NO_NAME);
        benchmark::DoNotOptimize(repo.fragmentCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_RegisterImages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1M-triangle chunk: a 708 x 707 quad patch, 32-bit connectivity.
struct BigChunk
{
    // The chunk refers to its arrays by fragment index only, so it has meaning only together with
    // this repository.
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktChunk chunk;
    zvl::BoundingBox box;
    zvl::ref<zvl::Array<zvl::Vec3f>> positions;
    zvl::ref<zvl::Array<uint32_t>> connects = new zvl::Array<uint32_t>;

    BigChunk()
    {
        const int columns = 708;
        const int rows = 707;
        // At 709 x 708 = 501972 vertices the 16-bit indices of makeChunk wrap around, so only its
        // positions are taken and the connectivity is rebuilt below in the same corner order.
        MeshChunk mesh = makeChunk(columns, rows, 0.0f, 0.0f);
        positions = mesh.positions;
        const uint32_t width = columns + 1;
        for (uint32_t j = 0; j < static_cast<uint32_t>(rows); ++j)
            for (uint32_t i = 0; i < static_cast<uint32_t>(columns); ++i)
            {
                const uint32_t a = i + j * width;
                for (uint32_t index : {a, a + 1, a + width + 1, a, a + width + 1, a + width}) connects->add(index);
            }
        box.add(*positions);
        chunk.vertexArrFragmentIdx =
            repo.getOrCreateVec3Arr(positions.p(), zvlwpx::PktPackingType::FLOAT_AS_USHORT, NO_NAME)->fragmentIndex();
        chunk.connectsFragmentIdx = repo.getOrCreateUIntArr(connects.p(), NO_NAME)->fragmentIndex();
        chunk.fixedNodesPerPrimitive = 3;
    }
};

const BigChunk& bigChunk()
{
    static const BigChunk s_chunk;
    return s_chunk;
}

void BM_BoxifyVerticesAsPoints(benchmark::State& state)
{
    const BigChunk& big = bigChunk();
    for (auto _ : state)
    {
        zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
        // Box, cell count and margin argument have to match those in BM_BoxifyChunk, or the floor
        // would fill a different grid.
        grid.initializeOver(big.box, 80, 0.0);
        for (const zvl::Vec3f& p : *big.positions) grid.addPoint(p);
        benchmark::DoNotOptimize(grid.cellHitCount(0));
    }
    // Items are vertices here but triangles in BM_BoxifyChunk, about two per vertex, so compare
    // the times of the two and not their item rates.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * big.positions->size()));
}
BENCHMARK(BM_BoxifyVerticesAsPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoxifyChunk(benchmark::State& state)
{
    const BigChunk& big = bigChunk();
    for (auto _ : state)
    {
        zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::GEOMETRY_ONLY);
        boxifier.initialize(big.box, 80, 0.0);
        boxifier.addGeometry(big.chunk, big.repo);
        // Reading one cell uses the result, so the filling of the grid cannot be optimised away.
        benchmark::DoNotOptimize(boxifier.grid().cellHitCount(0));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * big.connects->size() / 3));
}
BENCHMARK(BM_BoxifyChunk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
