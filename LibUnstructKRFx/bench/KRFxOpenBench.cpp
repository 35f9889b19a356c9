// Speed of opening a KRFx case through the data interface, stored and
// deflated, against the floor of reading and parsing, once each with the
// archive layer alone, the entries the open needs: the main document, the
// database document, its table of contents and the documents of the blocks
// whose meta data the parse reads (10 results, 10 sets and 200
// transformation results). The database also holds 20 node blocks whose data
// entries (1 MB of coordinates each) an open must not touch. The archives are written once per process into the temporary folder.

#include "BenchFiles.h"

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both benchmarks call KRFxOpenBenchArchive before their timed loop; it builds the archive when
// needed and returns its path. BM_KRFxOpenInterface then opens that file through
// KRDataKRFxInterface, while BM_KRFxOpenFloor walks the table of contents with KRFxAccess. They
// share nothing but the file on disk, one for each value of the benchmark argument. The floor
// spells out paths and block kinds by hand, so a change to what the builder writes may need a
// matching change there.
const int KRFX_OPEN_BENCH_TRANSFORMATIONS = 200;
const int KRFX_OPEN_BENCH_DATA_ENTRIES = 20;

std::string KRFxOpenBenchArchive(bool bDeflated)
{
    const std::string path =
        krbench::ProcessTempFile(bDeflated ? "krfx-open-bench-deflated.krfx" : "krfx-open-bench-stored.krfx");
    // A file above 100000 bytes counts as built, so the other benchmark and the library's repeated
    // calls of the same one reuse it. A smaller one is written again.
    if (krbench::FileSize(path) > 100000) return path;
    KRFxAccess access;
    // The first argument picks the form: 0 stores the entries, -1 deflates them.
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    KRFxDatabase db(&access);
    BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                            KRString(L"")));
    for (int i = 1; i <= KRFX_OPEN_BENCH_TRANSFORMATIONS; ++i)
    {
        zvl::ref<KRFxTransformationResultsBlock> block = new KRFxTransformationResultsBlock(&db, i);
        block->SetName(KRString(L"Transformation"));
        block->SetResultID(i);
        BENCH_REQUIRE(block->WriteBlock());
    }
    // 87381 nodes of three floats are 262143 floats, or 1048572 bytes, just under 1 MiB per block.
    std::vector<float> coords(3 * 87381);
    // The values repeat every 1000 floats, from 0 to 499.5 in steps of 0.5, so the deflated
    // archive has a pattern to compress.
    for (size_t k = 0; k < coords.size(); ++k) coords[k] = static_cast<float>(k % 1000) * 0.5f;
    for (int i = 1; i <= KRFX_OPEN_BENCH_DATA_ENTRIES; ++i)
    {
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, i);
        // SetNodes takes the count of nodes, not of floats: 262143 / 3 = 87381.
        BENCH_REQUIRE(nodes->SetNodes(coords.data(), static_cast<int>(coords.size() / 3), nullptr));
        BENCH_REQUIRE(nodes->WriteBlock());
    }
    std::vector<int> aiItems(1000);
    for (int k = 0; k < 1000; ++k) aiItems[k] = k + 1;
    for (int i = 1; i <= 10; ++i)
    {
        // Block IDs need to differ only within a kind: result 1, set 1, node block 1 and
        // transformation block 1 exist side by side.
        zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, i);
        result->SetName(KRString(L"Result"));
        result->SetResultType(KRFEM_RESTYPE_SCALAR);
        result->SetResultID(KRResultID(i, -1));
        BENCH_REQUIRE(result->WriteBlock());
        zvl::ref<KRFxSetBlock> set = new KRFxSetBlock(&db, i);
        set->SetSetID(i);
        set->SetName(KRString(L"Set"));
        set->AddItems(aiItems.data(), static_cast<int>(aiItems.size()), 1);
        BENCH_REQUIRE(set->WriteBlock());
    }
    // Comes after the last WriteBlock so that the table can list every block; the floor finds
    // block documents only through it.
    BENCH_REQUIRE(db.WriteTOC());
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
    pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    // Must match the ID given to db.Create above, which ties the case to its database.
    pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
    BENCH_REQUIRE(access.AddCase(caseDoc.p(), false));
    BENCH_REQUIRE(access.Close());
    krbench::SyncFile(path);
    return path;
}

void BM_KRFxOpenInterface(benchmark::State& state)
{
    const std::string path = KRFxOpenBenchArchive(state.range(0) != 0);
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    for (auto _ : state)
    {
        // Built and destroyed inside the loop, so each pass opens from scratch and the teardown is
        // timed too.
        KRDataKRFxInterface krfx;
        if (!krfx.Open(asFiles, nullptr, nullptr)) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(krfx.GetCurrentCaseID());
    }
}
// Argument 0 runs on the stored archive, 1 on the deflated one.
BENCHMARK(BM_KRFxOpenInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: each needed document read and parsed once.
void BM_KRFxOpenFloor(benchmark::State& state)
{
    const std::string path = KRFxOpenBenchArchive(state.range(0) != 0);
    for (auto _ : state)
    {
        // A new access per pass keeps an earlier pass's open archive from shortening this one.
        KRFxAccess access;
        BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_OPEN_READ_ONLY));
        zvl::ref<zvl::XmlDocument> mainDoc = zvl::XmlDocument::create();
        BENCH_REQUIRE(access.ReadAndValidateMainDocumentFile(mainDoc.p()));
        zvl::ref<zvl::XmlDocument> dbDoc = zvl::XmlDocument::create();
        BENCH_REQUIRE(access.ReadXmlFile(KRString(L"Database001\\Database.xml"), dbDoc.p()));
        zvl::ref<zvl::XmlDocument> tocDoc = zvl::XmlDocument::create();
        BENCH_REQUIRE(access.ReadXmlFile(KRString(L"Database001\\Database-TOC.xml"), tocDoc.p()));
        const zvl::XmlElement* pTOC = tocDoc->getRootElement(zvl::String());
        // Node blocks are left out on purpose. The three kinds give 10 + 10 + 200 = 220 block
        // documents, so a pass parses 223 with the three read above.
        for (KRFxBlockType eType : {KRFX_BLOCK_RESULTS, KRFX_BLOCK_SET, KRFX_BLOCK_TRANSFORMATION_RESULTS})
        {
            const zvl::String sKind(KRFxDatabase::GetBlockElementName(eType));
            for (const zvl::XmlElement* p = pTOC ? pTOC->firstChildElement(sKind) : nullptr; p;
                 p = p->nextSiblingElement(sKind))
            {
                zvl::ref<zvl::XmlDocument> blockDoc = zvl::XmlDocument::create();
                const zvl::String sFile = p->getAttributeString(zvl::String("File"), zvl::String());
                // The File attribute is relative to the database folder, hence the prefix.
                BENCH_REQUIRE(
                    access.ReadXmlFile(KRString(L"Database001\\") + KRString(sFile.toUtf8().ptr()), blockDoc.p()));
            }
        }
        BENCH_REQUIRE(access.Close());
    }
}
BENCHMARK(BM_KRFxOpenFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
