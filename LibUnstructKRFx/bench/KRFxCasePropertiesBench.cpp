// Speed of reading a case's view properties through the data interface:
// GetCaseProperties of a case whose 10,000 "part_settings" sets name 50 raw
// textures of 1024 x 1024 pixels, held against its floor in the same run:
// the archive layer reading the 50 texture entries alone (ReadImage) plus the
// property serializer reading the properties entry once. The archive lives
// in memory, so both sides inflate the same entries and touch no disk.

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxTextureEntry.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const int KRFX_CASE_PROPS_SETS = 10000;
const int KRFX_CASE_PROPS_TEXTURES = 50;
const int KRFX_CASE_PROPS_SIDE = 1024;

std::string KRFxCasePropsTextureName(int iTexture)
{
    return "Texture" + std::to_string(iTexture);
}

// A texture with smooth gradients and some noise, so that its entry
// compresses about as a photo-like texture would.
zvl::ref<KRRGBImage> KRFxCasePropsTexture(int iTexture)
{
    zvl::ref<KRRGBImage> image(new KRRGBImage);
    BENCH_REQUIRE(image->Alloc(KRFX_CASE_PROPS_SIDE, KRFX_CASE_PROPS_SIDE, false));
    unsigned char* pubPixels = image->GetImageDataPtr();
    uint32_t uiNoise = 12345u + static_cast<uint32_t>(iTexture);
    for (int y = 0; y < KRFX_CASE_PROPS_SIDE; ++y)
    {
        for (int x = 0; x < KRFX_CASE_PROPS_SIDE; ++x)
        {
            uiNoise = uiNoise * 1664525u + 1013904223u;
            unsigned char* p = pubPixels + 3 * (static_cast<size_t>(y) * KRFX_CASE_PROPS_SIDE + x);
            p[0] = static_cast<unsigned char>((x / 4 + iTexture * 5) + (uiNoise >> 30));
            p[1] = static_cast<unsigned char>((y / 4) + ((uiNoise >> 28) & 3));
            p[2] = static_cast<unsigned char>(((x + y) / 8) ^ iTexture);
        }
    }
    return image;
}

// The archive, written once per process: one database, case 1 naming its
// view-property entry, the sets and the textures.
zvl::ref<KRFxZipMemFile> KRFxCasePropsArchive()
{
    static zvl::ref<KRFxZipMemFile> s_archive;
    if (s_archive.notNull()) return s_archive;
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    bool bOk = access.Open(mem.p(), KR_ZIP_CREATE) &&
               access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"Bench"), nullptr));
    KRFxDatabase db(&access);
    bOk = bOk &&
          db.Create(KRString(L"Bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                    KRString(L"")) &&
          db.WriteTOC();
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String("Bench"));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    pRoot->setAttributeString(zvl::String("KRFxProperties"), zvl::String("KRFxProperties.xml"));
    bOk = bOk && access.AddCase(caseDoc.p(), false);

    zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
    for (int i = 0; i < KRFX_CASE_PROPS_SETS; ++i)
    {
        zvl::ref<zvl::PropertySet> set(new zvl::PropertySet(zvl::String("part_settings")));
        set->setValue(zvl::String("context_geometry_index"), zvl::Variant(0u));
        set->setValue(zvl::String("context_part_id"), zvl::Variant(i + 1));
        set->setValue(zvl::String("visible"), zvl::Variant(true));
        set->setValue(zvl::String("color"), zvl::Variant(zvl::Color3f(0.5f, 0.25f, 1.0f)));
        set->setValue(zvl::String("texture_image_name"),
                      zvl::Variant(KRFxCasePropsTextureName(i % KRFX_CASE_PROPS_TEXTURES).c_str()));
        sets->addPropertySet(set.p());
    }
    bOk = bOk && access.WriteProperties(KRString(L"Case001\\KRFxProperties.xml"), *sets);
    for (int i = 0; i < KRFX_CASE_PROPS_TEXTURES && bOk; ++i)
    {
        const KRString sEntry = KRFxTextureEntryName(KRString(KRFxCasePropsTextureName(i).c_str()), KRString(L"Case001"), true);
        bOk = access.WriteImage(sEntry, *KRFxCasePropsTexture(i));
    }
    bOk = access.Close() && bOk;
    if (bOk) s_archive = mem;
    return s_archive;
}

// The floor: the 50 texture entries and the properties entry, read once each
// with the archive layer. The images are kept to the end of the iteration,
// as the caller of GetCaseProperties gets them all: freed one by one, each
// would reuse the warm memory of the one before.
void BM_KRFxCasePropsFloor(benchmark::State& state)
{
    zvl::ref<KRFxZipMemFile> mem = KRFxCasePropsArchive();
    KRFxAccess access;
    if (mem.isNull() || !access.Open(mem.p(), KR_ZIP_OPEN_READ_ONLY))
    {
        state.SkipWithError("archive not written");
        return;
    }
    for (auto _ : state)
    {
        zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
        bool bOk = access.ReadProperties(KRString(L"Case001\\KRFxProperties.xml"), sets.p());
        std::vector<zvl::ref<KRRGBImage>> images;
        for (int i = 0; i < KRFX_CASE_PROPS_TEXTURES; ++i)
        {
            images.emplace_back(new KRRGBImage);
            bOk = bOk && access.ReadImage(KRFxTextureEntryName(KRString(KRFxCasePropsTextureName(i).c_str()),
                                                               KRString(L"Case001"), true),
                                          images.back().p());
            benchmark::DoNotOptimize(images.back()->GetImageDataPtr());
        }
        if (!bOk || sets->count() != static_cast<size_t>(KRFX_CASE_PROPS_SETS)) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_KRFxCasePropsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KRFxGetCaseProperties(benchmark::State& state)
{
    zvl::ref<KRFxZipMemFile> mem = KRFxCasePropsArchive();
    KRDataKRFxInterface krfx;
    if (mem.isNull() || !krfx.Open(mem.p(), 1, nullptr, nullptr))
    {
        state.SkipWithError("archive not opened");
        return;
    }
    for (auto _ : state)
    {
        zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        const bool bOk = krfx.GetCaseProperties(1, sets.p(), images.p());
        if (!bOk || sets->count() != static_cast<size_t>(KRFX_CASE_PROPS_SETS) ||
            images->GetNumImages() != KRFX_CASE_PROPS_TEXTURES)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_KRFxGetCaseProperties)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
