// Reading and writing the larger presentation blocks in every form they
// have: a "*SET" of up to a million items, an "*ELEMENTPROPERTIES" block of
// up to a million ids, a "*2DPLOTDATA" table of up to a million rows of four
// variables (ASCII, binary, compressed binary), a 4096 x 4096 texture
// (binary, compressed) and a "*PROPERTIES" block of up to 100,000 values.
// Each file is written once by the block itself; a read iteration is the
// first pass over the file and the block's read, as a reader loads it. Two
// sizes of each show that the time grows linearly; MB/s are of the file.

#include "BenchFiles.h"
#include "Foundation/KROIntArray.h"
#include "KRFBlocks/KROKRF2DPlotDataBlock.h"
#include "KRFBlocks/KROKRFElementPropertiesBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "Foundation/KROString.h"

#include "QlnBenchFloors.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using krbench::FileSize;

// The values serve as indices into s_apszForms and as the first benchmark argument, and ThreeForms
// and BinaryForms loop over them as a range. They must therefore stay consecutive and in this
// order; the floor names at the end also spell FORM_BINARY as 1.
enum Form
{
    FORM_ASCII,
    FORM_BINARY,
    FORM_COMPRESSED
};

// Indexed by Form, so the order must match the enum. The strings appear in the report labels and
// in the temporary file names.
const char* const s_apszForms[] = {"ascii", "binary", "compressed"};

std::string TempFile(const std::string& name)
{
    return krbench::ProcessTempFile("krf-sets-bench-" + name + ".krf");
}

// Writes a file through fWrite once per name and gives its path.
const std::string& WrittenFile(const std::string& name, Form form, const std::function<bool(KRFParser&)>& fWrite)
{
    // Lives for the whole process, because the library may call a benchmark function several times
    // while it settles on an iteration count. A std::map keeps its elements in place on insertion,
    // so references returned earlier stay valid as files are added.
    static std::map<std::string, std::string> s_paths;
    // The form is part of the key but the size is not, so callers must put the size into name:
    // "set-250000" in binary form becomes "set-250000-binary". Without it, the second size would
    // get the first size's file back.
    const std::string key = name + "-" + s_apszForms[form];
    auto it = s_paths.find(key);
    if (it != s_paths.end())
        return it->second;
    const std::string path = TempFile(key);
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    // The two flags come from the form: ASCII gives false/false, binary true/false, compressed
    // true/true. If the file can't be created, fWrite isn't run.
    bool bWritten = writer.CreateOutputFile(form != FORM_ASCII, form == FORM_COMPRESSED) && fWrite(writer);
    // CloseOutputFile stands on the left of && so that it runs even after a failed write; the
    // other way round, the short circuit would skip it.
    bWritten = writer.CloseOutputFile() && bWritten;
    krbench::SyncFile(path);
    // A failure is remembered as an empty path, which ParseAndRead tests for. Later calls with the
    // same key find that entry and don't try to write again.
    return s_paths[key] = bWritten ? path : std::string();
}

// One iteration: the first pass over the file and the read of the block.
template <class Block>
void ParseAndRead(benchmark::State& state, const std::string& path, KRFBlockType blockType, int iBlockID)
{
    // An empty path is how WrittenFile reports failure.
    if (path.empty())
    {
        state.SkipWithError("writing the file failed");
        return;
    }
    for (auto _ : state)
    {
        // Built anew in each iteration, so no iteration finds the block already loaded by the one
        // before. The parser is also destroyed inside the loop, so its cleanup counts towards the
        // measured time.
        KRFParser parser{KRString(path.c_str())};
        // The cast gives null both for a missing block and for one of another class, so the single
        // test below covers a failed parse, a wrong ID and a wrong type.
        Block* pBlock = parser.ParseFile(nullptr) ? dynamic_cast<Block*>(parser.GetBlock(blockType, iBlockID)) : nullptr;
        if (!pBlock || !pBlock->ReadBlock())
        {
            // SkipWithError doesn't leave the loop by itself, hence the return.
            state.SkipWithError("reading failed");
            return;
        }
        benchmark::DoNotOptimize(pBlock);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

// One iteration: writing the block into a new file.
template <class Fill>
void Write(benchmark::State& state, const std::string& name, Form form, Fill fFill)
{
    // The write benchmarks pass a name with the form but without the size, so both sizes of a form
    // write to one path, such as "set-ascii-out". The suffix keeps it apart from the files
    // WrittenFile caches for reading.
    const std::string path = TempFile(name + "-out");
    KRFParser writer{KRString(L"")};
    for (auto _ : state)
    {
        writer.SetOutputFile(KRString(path.c_str()));
        // fFill builds the block's contents as well as writing them, so filling the arrays is part
        // of the measured time.
        bool bWritten = writer.CreateOutputFile(form != FORM_ASCII, form == FORM_COMPRESSED) && fFill(writer);
        bWritten = writer.CloseOutputFile() && bWritten;
        if (!bWritten)
        {
            state.SkipWithError("writing failed");
            return;
        }
    }
    // Taken after the loop from the file the last iteration left; the iterations of a run all
    // write the same contents, so one size stands for all of them.
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

// ---------------------------------------------------------------------------
// Sets: two element blocks, indices

bool WriteSet(KRFParser& writer, int iNumItems)
{
    // The ID 1 must agree with the one BM_SetRead looks up.
    KRFSetBlock block(&writer, 1);
    block.SetName(KRString(L"bench"));
    KRIntArray aiItems;
    aiItems.Alloc(iNumItems / 2, -1, true);
    // Ascending indices with gaps: 0, 3, 6 and so on. For 250,000 items the list has 125,000
    // entries and ends at 374,997. It is added once for each of the two element blocks, so the
    // total equals iNumItems only when that is even.
    for (int i = 0; i < iNumItems / 2; ++i)
        aiItems.Set(i, 3 * i);
    BENCH_REQUIRE(block.AddItems(aiItems.GetDataPtr(), aiItems.GetNumItems(), 7));
    BENCH_REQUIRE(block.AddItems(aiItems.GetDataPtr(), aiItems.GetNumItems(), 8));
    return block.WriteBlock();
}

void BM_SetRead(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iNumItems = static_cast<int>(state.range(1));
    // The lambda runs only if this name and form haven't been written yet, and before the timed
    // loop starts, so writing the file isn't measured. Capturing by reference works because
    // WrittenFile calls it before returning and doesn't keep it.
    const std::string& path = WrittenFile("set-" + std::to_string(iNumItems), form,
                                          [&](KRFParser& writer) { return WriteSet(writer, iNumItems); });
    ParseAndRead<KRFSetBlock>(state, path, KRF_SET, 1);
    state.SetLabel(s_apszForms[form]);
}

void BM_SetWrite(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iNumItems = static_cast<int>(state.range(1));
    Write(state, std::string("set-") + s_apszForms[form], form,
          [&](KRFParser& writer) { return WriteSet(writer, iNumItems); });
    state.SetLabel(s_apszForms[form]);
}

// ---------------------------------------------------------------------------
// Element properties

bool WriteElementProperties(KRFParser& writer, int iNumIDs)
{
    KRFElementPropertiesBlock block(&writer, 1);
    KRIntArray aiIDs;
    aiIDs.Alloc(iNumIDs, -1, true);
    // The IDs run from 100 to 1076 and then repeat: item 976 gets 1076, item 977 gets 100 again.
    for (int i = 0; i < iNumIDs; ++i)
        aiIDs.Set(i, 100 + i % 977);
    block.SetPropertyIDs(&aiIDs);
    block.SetElementBlockID(3);
    return block.WriteBlock();
}

void BM_ElementPropertiesRead(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iNumIDs = static_cast<int>(state.range(1));
    const std::string& path = WrittenFile("elemprops-" + std::to_string(iNumIDs), form,
                                          [&](KRFParser& writer) { return WriteElementProperties(writer, iNumIDs); });
    // Block type and ID must match what WriteElementProperties writes, otherwise the lookup fails
    // and the benchmark is skipped with an error.
    ParseAndRead<KRFElementPropertiesBlock>(state, path, KRF_ELEMENTPROPERTIES, 1);
    state.SetLabel(s_apszForms[form]);
}

void BM_ElementPropertiesWrite(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iNumIDs = static_cast<int>(state.range(1));
    Write(state, std::string("elemprops-") + s_apszForms[form], form,
          [&](KRFParser& writer) { return WriteElementProperties(writer, iNumIDs); });
    state.SetLabel(s_apszForms[form]);
}

// ---------------------------------------------------------------------------
// 2D plot tables: rows of four variables

bool WritePlotData(KRFParser& writer, int iNumRows)
{
    KRF2DPlotDataBlock block(&writer, 1);
    block.SetNumVariables(4);
    const wchar_t* apszNames[] = {L"time", L"x", L"y", L"z"};
    for (int v = 0; v < 4; ++v)
        BENCH_REQUIRE(block.SetVariableName(v, KRString(apszNames[v])));
    BENCH_REQUIRE(block.SetVariableType(0, 1));
    block.SetNumRows(iNumRows);
    for (int v = 0; v < 4; ++v)
    {
        // Fetched after SetNumRows, since the loop below writes iNumRows floats through this
        // pointer.
        float* pfValues = block.GetValues(v)->GetDataPtr();
        for (int r = 0; r < iNumRows; ++r)
            pfValues[r] = static_cast<float>((r * 7919 + v * 104729) % 100000) * 0.01f - 300.0f;
    }
    return block.WriteBlock();
}

void BM_PlotDataRead(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iNumRows = static_cast<int>(state.range(1));
    const std::string& path = WrittenFile("plotdata-" + std::to_string(iNumRows), form,
                                          [&](KRFParser& writer) { return WritePlotData(writer, iNumRows); });
    ParseAndRead<KRF2DPlotDataBlock>(state, path, KRF_2DPLOTDATA, 1);
    state.SetLabel(s_apszForms[form]);
}

void BM_PlotDataWrite(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iNumRows = static_cast<int>(state.range(1));
    Write(state, std::string("plotdata-") + s_apszForms[form], form,
          [&](KRFParser& writer) { return WritePlotData(writer, iNumRows); });
    state.SetLabel(s_apszForms[form]);
}

// ---------------------------------------------------------------------------
// Textures (binary only)

bool WriteTexture(KRFParser& writer, int iSize)
{
    KRFTextureBlock block(&writer, 1);
    block.SetName(KRString(L"grid"));
    block.SetSize(iSize, iSize);
    // Three bytes per pixel. The cast makes the whole product size_t arithmetic; a size of 4096
    // gives 50,331,648 bytes.
    const size_t uiNumBytes = 3 * static_cast<size_t>(iSize) * iSize;
    unsigned char* pubPixels = new unsigned char[uiNumBytes];
    // i / 3 is the pixel and i % 3 the byte within it. Pixel 0 gets 0, 1, 2, pixel 250 gets 250,
    // 251, 252, and pixel 251 starts over at 0, 1, 2. The largest value is 252, so the cast to a
    // byte loses nothing.
    for (size_t i = 0; i < uiNumBytes; ++i)
        pubPixels[i] = static_cast<unsigned char>((i / 3) % 251 + i % 3);
    block.SetTextureData(pubPixels);
    return block.WriteBlock();
}

void BM_TextureRead(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iSize = static_cast<int>(state.range(1));
    const std::string& path = WrittenFile("texture-" + std::to_string(iSize), form,
                                          [&](KRFParser& writer) { return WriteTexture(writer, iSize); });
    ParseAndRead<KRFTextureBlock>(state, path, KRF_TEXTURES, 1);
    state.SetLabel(s_apszForms[form]);
}

// Allocating and filling the pixel array happens in WriteTexture and so falls inside the timed
// loop.
void BM_TextureWrite(benchmark::State& state)
{
    const Form form = static_cast<Form>(state.range(0));
    const int iSize = static_cast<int>(state.range(1));
    Write(state, std::string("texture-") + s_apszForms[form], form,
          [&](KRFParser& writer) { return WriteTexture(writer, iSize); });
    state.SetLabel(s_apszForms[form]);
}

// ---------------------------------------------------------------------------
// Properties (binary only): ints, floats and strings of a cut-plane group

bool WriteProperties(KRFParser& writer, int iNumValues)
{
    KRFPropertiesBlock block(&writer, 1);
    KRLegacyPropertyGroupAPI& group = *block.GetProperties();
    group.SetClassType(115);
    group.SetContext(0, 1);
    group.SetContext(1, 2);
    // The three kinds take turns, and values of one kind all share one ID. 10,000 values give
    // 3,334 ints, 3,333 floats and 3,333 strings.
    for (int i = 0; i < iNumValues; ++i)
    {
        if (i % 3 == 0)
            group.AddInt(12003, i, false);
        else if (i % 3 == 1)
            group.AddFloat(12004, 0.5f * i, false);
        else
            group.AddString(12005, KRString(L"value"), false);
    }
    return block.WriteBlock();
}

// The only argument is the number of values, as the form is fixed to binary. The item rate is
// reported in addition to the bytes that ParseAndRead sets.
void BM_PropertiesRead(benchmark::State& state)
{
    const int iNumValues = static_cast<int>(state.range(0));
    const std::string& path = WrittenFile("properties-" + std::to_string(iNumValues), FORM_BINARY,
                                          [&](KRFParser& writer) { return WriteProperties(writer, iNumValues); });
    ParseAndRead<KRFPropertiesBlock>(state, path, KRF_PROPERTIES, 1);
    state.SetItemsProcessed(state.iterations() * iNumValues);
}

// The floor of a binary texture read on this machine: the file read in one
// piece (krbench::ReadFileFloor). The block reads its pixels straight into
// their array, so no copy belongs to its floor.
void BM_ReadFloor(benchmark::State& state)
{
    const int iSize = static_cast<int>(state.range(0));
    // Name and form are the same as in BM_TextureRead, so both get the same cached file, whichever
    // of them runs first.
    krbench::ReadFileFloor(state,
                           WrittenFile("texture-" + std::to_string(iSize), FORM_BINARY,
                                       [&](KRFParser& writer) { return WriteTexture(writer, iSize); }),
                           false);
}

// Adds six runs, the small and the large size for each form. The form comes first and the size
// second, the order in which the benchmark functions read state.range.
void ThreeForms(benchmark::internal::Benchmark* pBenchmark, int iSmall, int iLarge)
{
    for (int iForm = FORM_ASCII; iForm <= FORM_COMPRESSED; ++iForm)
    {
        pBenchmark->Args({iForm, iSmall});
        pBenchmark->Args({iForm, iLarge});
    }
    pBenchmark->Unit(benchmark::kMillisecond);
}

// Adds four runs. The loop starts at FORM_BINARY, but the argument is still the Form value, so
// binary runs are named with 1 and not 0.
void BinaryForms(benchmark::internal::Benchmark* pBenchmark, int iSmall, int iLarge)
{
    for (int iForm = FORM_BINARY; iForm <= FORM_COMPRESSED; ++iForm)
    {
        pBenchmark->Args({iForm, iSmall});
        pBenchmark->Args({iForm, iLarge});
    }
    pBenchmark->Unit(benchmark::kMillisecond);
}

} // namespace

// Apply takes a function of the benchmark alone, so the lambda supplies the two sizes. They differ
// by a factor of four, so linear growth shows as about four times the time.
BENCHMARK(BM_SetRead)->Apply([](benchmark::internal::Benchmark* b) { ThreeForms(b, 250000, 1000000); });
BENCHMARK(BM_SetWrite)->Apply([](benchmark::internal::Benchmark* b) { ThreeForms(b, 250000, 1000000); });
BENCHMARK(BM_ElementPropertiesRead)->Apply([](benchmark::internal::Benchmark* b) { ThreeForms(b, 250000, 1000000); });
BENCHMARK(BM_ElementPropertiesWrite)->Apply([](benchmark::internal::Benchmark* b) { ThreeForms(b, 250000, 1000000); });
BENCHMARK(BM_PlotDataRead)->Apply([](benchmark::internal::Benchmark* b) { ThreeForms(b, 250000, 1000000); });
BENCHMARK(BM_PlotDataWrite)->Apply([](benchmark::internal::Benchmark* b) { ThreeForms(b, 250000, 1000000); });
// The edge length doubles, which makes four times the pixels, the same step as in the benchmarks
// above.
BENCHMARK(BM_TextureRead)->Apply([](benchmark::internal::Benchmark* b) { BinaryForms(b, 2048, 4096); });
BENCHMARK(BM_TextureWrite)->Apply([](benchmark::internal::Benchmark* b) { BinaryForms(b, 2048, 4096); });
BENCHMARK(BM_ReadFloor)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertiesRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The strings must equal the names the library builds from function and arguments:
// "BM_TextureRead/1/2048" is FORM_BINARY at size 2048. A change to the function names, the enum
// values, the argument order or the sizes has to be repeated here.
QLN_BENCH_FLOOR("BM_ReadFloor/2048", "BM_TextureRead/1/2048");
QLN_BENCH_FLOOR("BM_ReadFloor/4096", "BM_TextureRead/1/4096");
QLN_BENCH_FLOORS_MAIN();
